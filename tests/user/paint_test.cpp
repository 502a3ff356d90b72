#include <algorithm>
#include <cstdint>
#include <vector>

#include "wm_fixture.h"
#include "vt/draw_log.h"

namespace vt::test {
namespace {

class PaintTest : public WmTest {};

uint32_t ScreenAt(int x, int y) {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  ReadScreenPixels(width, height, pixels);
  return pixels.at(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
}

TEST_F(PaintTest, ControlsPaintThemselvesWithoutReportingDrawnText) {
  int reported = 0;
  SetDrawTextObserver([&](const DrawTextRecord&) { ++reported; });
  HWND box = Child(u"button", BS_AUTOCHECKBOX, 1, u"Option", 20, 40, 100, 16);
  PumpMessages();
  const uint32_t background = ScreenAt(150, 48);
  ASSERT_NE(background, 0u);  // so that a black frame there would show
  HWND hidden = CreateWindowExW(0, u"button", u"", WS_CHILD | BS_PUSHBUTTON, 150, 40, 40, 16, parent_,
                                reinterpret_cast<HMENU>(2), nullptr, nullptr);
  ASSERT_NE(hidden, nullptr);
  PumpMessages();
  RECT r;
  GetWindowRect(box, &r);
  EXPECT_EQ(ScreenAt(r.left, (r.top + r.bottom) / 2), 0u);  // the mark's frame
  EXPECT_EQ(ScreenAt(150, 48), background);                 // nothing of the hidden button's frame
  EXPECT_EQ(reported, 0);
  SetDrawTextObserver(nullptr);
}

// The mark of a check box is an outlined square with a tick, that of a radio
// button an outlined circle with a dot: 13 pixels at 96 dpi, 26 at 192, at
// the control's left, centred on its height. Disabled, both are grey on the
// grey face.
TEST_F(PaintTest, CheckMarksShowTheirKindAndState) {
  constexpr uint32_t kBlack = 0, kWhite = 0x00FFFFFF, kGrey = 0x00808080, kFace = 0x00C8D0D4;
  struct Case {
    DWORD style;
    bool checked;
    bool enabled;
    bool square;     // the outline reaches the mark's corner
    uint32_t frame;  // the outline
    uint32_t centre;
  };
  const Case cases[] = {
      // style              checked enabled square frame   centre
      {BS_AUTOCHECKBOX, false, true, true, kBlack, kWhite},
      {BS_AUTOCHECKBOX, true, true, true, kBlack, kBlack},
      {BS_AUTOCHECKBOX, true, false, true, kGrey, kGrey},
      {BS_AUTOCHECKBOX, false, false, true, kGrey, kFace},
      {BS_AUTORADIOBUTTON, false, true, false, kBlack, kWhite},
      {BS_AUTORADIOBUTTON, true, true, false, kBlack, kBlack},
      {BS_AUTORADIOBUTTON, true, false, false, kGrey, kGrey},
  };
  for (int dpi : {96, 192}) {
    if (dpi == 192) UseProfile(VgaProfile());
    const int side = 13 * dpi / 96, height = 20 * dpi / 96;
    int id = 10;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "dpi " << dpi << " style " << c.style << " checked " << c.checked
                                      << " enabled " << c.enabled);
      HWND button = Child(u"button", c.style, ++id, u"Choice", 20, 40, 100, height);
      ASSERT_NE(button, nullptr);
      SendMessageW(button, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
      EnableWindow(button, c.enabled);
      PumpMessages();
      RECT r;
      GetWindowRect(button, &r);
      const int left = r.left, top = r.top + (height - side) / 2, middle = top + side / 2;
      const int inside = c.enabled ? kWhite : kFace;
      EXPECT_EQ(ScreenAt(left, middle), c.frame);
      EXPECT_EQ(ScreenAt(left + side - 1, middle), c.frame);
      EXPECT_EQ(ScreenAt(left, top), c.square ? c.frame : kWhite);
      EXPECT_EQ(ScreenAt(left + side / 2, middle), c.centre);
      // Neither mark is filled: a tick leaves the inside corner, a dot the
      // ring just inside the outline.
      if (c.square)
        EXPECT_EQ(ScreenAt(left + 2 * dpi / 96, top + 2 * dpi / 96), inside);
      else
        EXPECT_EQ(ScreenAt(left + 3 * dpi / 96, middle), inside);
      DestroyWindow(button);
    }
  }
}

// A page scrolled with its children shows them where they moved to and
// nothing where they were, whether or not the page was waiting to be painted
// when it scrolled (a waiting parent paints before its children).
TEST_F(PaintTest, AScrolledWindowShowsItsChildrenWhereTheyMoved) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = u"WhitePage";
  RegisterClassW(&wc);
  for (bool waiting : {false, true}) {
    SCOPED_TRACE(waiting ? "page waiting to paint" : "page painted");
    HWND page = Child(u"WhitePage", 0, 20, u"", 0, 0, 240, 200);
    ASSERT_NE(page, nullptr);
    HWND block = CreateWindowExW(0, u"static", u"", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 20, 100, 40, 20, page,
                                 reinterpret_cast<HMENU>(21), nullptr, nullptr);
    ASSERT_NE(block, nullptr);
    PumpMessages();
    if (waiting) InvalidateRect(page, nullptr, TRUE);
    ScrollWindowEx(page, 0, -30, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    PumpMessages();
    RECT now;
    GetWindowRect(block, &now);
    EXPECT_EQ(ScreenAt(now.left + 5, now.top + 5), 0u);                // where it is
    EXPECT_EQ(ScreenAt(now.left + 5, now.bottom + 15), 0x00FFFFFFu);  // where only it was
    // Scrolls by any amount are safe; the content leaves the page.
    for (int twice = 0; twice < 2; ++twice)
      ScrollWindowEx(page, INT32_MIN, INT32_MAX, nullptr, nullptr, nullptr, nullptr,
                     SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    PumpMessages();
    EXPECT_EQ(ScreenAt(now.left + 5, now.top + 5), 0x00FFFFFFu);
    DestroyWindow(page);
  }
}

std::vector<HWND>& Painted() {
  static std::vector<HWND> painted;
  return painted;
}

LRESULT PaintRecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
  Painted().push_back(window);
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  EndPaint(window, &paint);
  return 0;
}

// A window invalidated out of sight paints once it shows, however it comes to
// show, even under a parent that clips its children (whose own repaint does
// not reach them); while it is out of sight, no paint reaches it.
TEST_F(PaintTest, AWindowInvalidatedOutOfSightPaintsOnceItShows) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PaintRecordingProc;
  wc.lpszClassName = u"PaintRecording";
  RegisterClassW(&wc);
  struct Case {
    const char* how;
    void (*show)(HWND);
  };
  const Case cases[] = {
      {"ShowWindow", [](HWND w) { ShowWindow(w, SW_SHOW); }},
      {"its style", [](HWND w) { SetWindowLongW(w, GWL_STYLE, GetWindowLongW(w, GWL_STYLE) | WS_VISIBLE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    HWND holder = CreateWindowExW(0, u"PaintRecording", u"", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 200, 200, parent_,
                                  reinterpret_cast<HMENU>(30), nullptr, nullptr);
    HWND inner = CreateWindowExW(0, u"PaintRecording", u"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, holder,
                                 reinterpret_cast<HMENU>(31), nullptr, nullptr);
    ASSERT_NE(inner, nullptr);
    PumpMessages();
    Painted().clear();
    InvalidateRect(inner, nullptr, TRUE);
    PumpMessages();
    PumpMessages();
    EXPECT_TRUE(Painted().empty());
    c.show(holder);
    PumpMessages();
    EXPECT_EQ(std::count(Painted().begin(), Painted().end(), inner), 1);
    DestroyWindow(holder);
    PumpMessages();
  }
}

// Changes that show nothing new of a window repaint none of it: a tab added
// to a tab control redraws its strip, not the page above the strip, and a
// window moved while out of sight uncovers nothing of its parent.
TEST_F(PaintTest, ChangesThatShowNothingNewRepaintNothing) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PaintRecordingProc;
  wc.lpszClassName = u"PaintRecording";
  RegisterClassW(&wc);
  HWND tab = Child(WC_TABCONTROLW, 0, 40, u"", 0, 0, 240, 300);
  HWND page = CreateWindowExW(0, u"PaintRecording", u"", WS_CHILD | WS_VISIBLE, 0, 0, 240, 270, tab,
                              reinterpret_cast<HMENU>(41), nullptr, nullptr);
  HWND hidden = CreateWindowExW(0, u"PaintRecording", u"", WS_CHILD, 0, 0, 100, 100, tab,
                                reinterpret_cast<HMENU>(42), nullptr, nullptr);
  ASSERT_NE(hidden, nullptr);
  PumpMessages();
  Painted().clear();
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPWSTR>(u"First");
  ASSERT_EQ(SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
  SetWindowPos(hidden, nullptr, 10, 10, 120, 120, SWP_NOZORDER);
  PumpMessages();
  EXPECT_TRUE(Painted().empty());
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(page, &update, FALSE));
  SetWindowPos(page, nullptr, 0, 5, 240, 260, SWP_NOZORDER);  // in sight, it repaints
  PumpMessages();
  EXPECT_EQ(std::count(Painted().begin(), Painted().end(), page), 1);
}

TEST_F(PaintTest, ATapOnTheScreenReachesTheWindowUnderIt) {
  HWND button = Child(u"button", BS_AUTOCHECKBOX, 3, u"", 30, 50, 60, 20);
  HeardLog().clear();
  TapScreen(35, 55);
  EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(CodesFrom(3), std::vector<int>{BN_CLICKED});
  HeardLog().clear();
  TapScreen(200, 300);  // the parent itself: a recording window ignores taps
  EXPECT_TRUE(CodesFrom(3).empty());
}

}  // namespace
}  // namespace vt::test
