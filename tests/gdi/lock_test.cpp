// Several threads making and freeing bitmaps at once, one of them also from
// inside the GDI lock it already holds (a DrawTextW observer runs under it):
// no handle may be handed out twice, lost, or reach another thread's bitmap.
#include <thread>
#include <vector>

#include "device_fixture.h"
#include "vt/draw_log.h"
#include "vt/windows.h"

namespace {

class GdiLockTest : public vt::test::DeviceTest {};

TEST_F(GdiLockTest, ThreadsThatShareTheTableEachGetTheirOwnHandles) {
  constexpr int kThreads = 3;
  constexpr int kRounds = 2000;
  constexpr int kBatch = 24;
  const size_t live = vt::LiveGdiObjectCount();
  // Each thread copies a bitmap of its own width, so a handle that reached
  // another thread's object shows in its description.
  std::vector<HBITMAP> sources;
  for (int t = 0; t < kThreads; ++t) sources.push_back(CreateBitmap(10 + t, 3, 1, 16, nullptr));
  std::vector<int> faults(kThreads, 0);

  // One batch: copies made and read back, then freed; a freed handle stays
  // dead whoever takes its slot next.
  auto batch = [&](int t) {
    HANDLE made[kBatch];
    for (HANDLE& copy : made) copy = CopyImage(sources[t], IMAGE_BITMAP, 0, 0, 0);
    for (HANDLE copy : made) {
      BITMAP info{};
      if (!copy || GetObjectW(copy, sizeof info, &info) != static_cast<int>(sizeof info) || info.bmWidth != 10 + t)
        ++faults[t];
    }
    for (HANDLE copy : made) faults[t] += DeleteObject(copy) ? 0 : 1;
    faults[t] += GetObjectType(made[0]) == 0 ? 0 : 1;
  };
  // Only thread 0 draws text, so the observer always runs there, lock held.
  vt::SetDrawTextObserver([&](const vt::DrawTextRecord&) { batch(0); });

  auto work = [&](int t) {
    HDC dc = t == 0 ? CreateCompatibleDC(nullptr) : nullptr;
    HBITMAP canvas = t == 0 ? CreateBitmap(40, 20, 1, 16, nullptr) : nullptr;
    HGDIOBJ old = t == 0 ? SelectObject(dc, canvas) : nullptr;
    for (int round = 0; round < kRounds; ++round) {
      if (t == 0 && round % 2 == 0) {
        RECT box{0, 0, 40, 20};
        faults[t] += DrawTextW(dc, u"x", 1, &box, DT_LEFT) > 0 ? 0 : 1;
      } else {
        batch(t);
      }
    }
    if (t == 0) {
      SelectObject(dc, old);
      DeleteDC(dc);
      DeleteObject(canvas);
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
  for (std::thread& thread : threads) thread.join();
  vt::SetDrawTextObserver(nullptr);

  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
  for (HBITMAP source : sources) EXPECT_TRUE(DeleteObject(source));
  EXPECT_EQ(vt::LiveGdiObjectCount(), live);
}

}  // namespace
