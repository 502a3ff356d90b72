// A window's own vertical scroll bar: shown while its range scrolls, drawn
// right of a client area that shrinks by its width, and scrolling the window
// when a finger taps it.
#include <cstdint>

#include "wm_fixture.h"
#include "vt/draw_log.h"

namespace vt::test {
namespace {

// What the scrolled window heard: WM_SIZE widths and WM_VSCROLL requests.
struct Scrolled {
  std::vector<int> widths;
  std::vector<std::pair<int, int>> requests;  // code, position word
};

Scrolled& Log() {
  static Scrolled log;
  return log;
}

LRESULT ScrolledProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) Log().widths.push_back(LOWORD(static_cast<DWORD>(lParam)));
  if (message == WM_VSCROLL) Log().requests.push_back({LOWORD(wParam), HIWORD(wParam)});
  return DefWindowProcW(window, message, wParam, lParam);
}

constexpr uint32_t kBlack = 0, kTrack = 0x00E8ECEE, kFace = 0x00C8D0D4;

class NonClientTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    Log() = Scrolled{};
    WNDCLASSW wc{};
    wc.lpfnWndProc = ScrolledProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"Scrolled";
    RegisterClassW(&wc);
    window_ = Child(u"Scrolled", 0, 10, u"", 0, 0, 200, 150);
    ASSERT_NE(window_, nullptr);
  }
  void SetRange(int min, int max, UINT page, UINT flags = 0) {
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | flags, min, max, page, 0, 0};
    SetScrollInfo(window_, SB_VERT, &info, TRUE);
  }
  LONG ClientWidth() const {
    RECT client{};
    GetClientRect(window_, &client);
    return client.right;
  }
  static uint32_t ScreenAt(int x, int y) {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ReadScreenPixels(width, height, pixels);
    return pixels.at(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
  }

  HWND window_ = nullptr;
};

TEST_F(NonClientTest, ARangeThatScrollsShowsTheBarAndTheClientAreaShrinks) {
  struct Case {
    int min, max;
    UINT page, flags;
    bool shown;
  };
  const Case cases[] = {
      // min max page flags                shown
      {1,    26, 0,   0,                   true},
      {5,    5,  0,   0,                   false},  // one position: nothing to scroll
      {0,    9,  9,   0,                   true},
      {0,    9,  10,  0,                   false},  // the page holds the whole range
      {5,    5,  0,   SIF_DISABLENOSCROLL, true},   // kept, disabled
      {0,    9,  10,  0,                   false},
  };
  bool wasShown = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " page " << c.page << " flags " << c.flags);
    Log().widths.clear();
    SetRange(c.min, c.max, c.page, c.flags);
    const LONG width = c.shown ? 200 - GetSystemMetrics(SM_CXVSCROLL) : 200;
    EXPECT_EQ(ClientWidth(), width);
    EXPECT_EQ((GetWindowLongW(window_, GWL_STYLE) & WS_VSCROLL) != 0, c.shown);
    EXPECT_EQ(Log().widths, c.shown == wasShown ? std::vector<int>{} : std::vector<int>{width});
    wasShown = c.shown;
  }
  // A window that never had a range, whatever its style, has no bar.
  HWND styled = Child(u"Scrolled", WS_VSCROLL, 11, u"", 0, 0, 200, 150);
  ASSERT_NE(styled, nullptr);
  RECT client{};
  GetClientRect(styled, &client);
  EXPECT_EQ(client.right, 200);
}

// The bar of a window 200 x 150: x 187 to 200, arrows 13 high at each end,
// a track from 13 to 137 with a thumb of a tenth of it for a page of 10 in 0..99.
TEST_F(NonClientTest, TheBarIsDrawnBesideTheClientAreaAndItsThumbFollowsThePosition) {
  CreateWindowExW(0, u"static", u"", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 0, 60, 200, 80, window_,
                  reinterpret_cast<HMENU>(20), nullptr, nullptr);
  SetRange(0, 99, 10);
  PumpMessages();
  EXPECT_EQ(ScreenAt(100, 70), kBlack);  // the child, in the client area
  EXPECT_EQ(ScreenAt(187, 70), kBlack);  // the bar's frame
  EXPECT_EQ(ScreenAt(193, 70), kTrack);  // not the child: it shows only in the client area
  EXPECT_EQ(ScreenAt(193, 18), kFace);   // the thumb at the top
  EXPECT_EQ(ScreenAt(193, 130), kTrack);
  SetScrollPos(window_, SB_VERT, 90, TRUE);
  PumpMessages();
  EXPECT_EQ(ScreenAt(193, 18), kTrack);
  EXPECT_EQ(ScreenAt(193, 130), kFace);  // at the bottom
  // The parent painting over it draws the bar again after it.
  InvalidateRect(parent_, nullptr, TRUE);
  PumpMessages();
  EXPECT_EQ(ScreenAt(193, 130), kFace);
  EXPECT_EQ(ScreenAt(193, 70), kTrack);
}

TEST_F(NonClientTest, ATapOnTheBarScrollsAsItsPartAsks) {
  HWND box = CreateWindowExW(0, u"button", u"", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 100, 200, 20, window_,
                             reinterpret_cast<HMENU>(21), nullptr, nullptr);
  SetRange(0, 99, 10);
  using Requests = std::vector<std::pair<int, int>>;
  struct Tap {
    const char* what;
    int position;  // set before the tap
    int x, y;
    Requests heard;
  };
  const Tap taps[] = {
      {"the down arrow", 0, 193, 145, {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}},
      {"the up arrow", 40, 193, 5, {{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}},
      {"the track below the thumb", 0, 193, 60, {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}},
      {"the track above the thumb", 90, 193, 60, {{SB_PAGEUP, 0}, {SB_ENDSCROLL, 0}}},
      {"the thumb: a drag that ends where it began", 0, 193, 18,
       {{SB_THUMBTRACK, 0}, {SB_THUMBPOSITION, 0}, {SB_ENDSCROLL, 0}}},
      {"the thumb further down", 90, 193, 130,
       {{SB_THUMBTRACK, 90}, {SB_THUMBPOSITION, 90}, {SB_ENDSCROLL, 0}}},
      {"the bar over a child", 0, 193, 110, {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}},
  };
  for (const Tap& t : taps) {
    SCOPED_TRACE(t.what);
    SetScrollPos(window_, SB_VERT, t.position, TRUE);
    Log().requests.clear();
    TapScreen(t.x, t.y);
    EXPECT_EQ(Log().requests, t.heard);
  }
  EXPECT_EQ(WindowFromPoint(POINT{193, 110}), window_);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  TapScreen(50, 110);  // beside the bar the child takes the tap
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  // A bar kept with nothing to scroll takes taps and does nothing.
  SetRange(5, 5, 0, SIF_DISABLENOSCROLL);
  Log().requests.clear();
  for (int y : {5, 60, 145}) TapScreen(193, y);
  EXPECT_TRUE(Log().requests.empty());
}

}  // namespace
}  // namespace vt::test
