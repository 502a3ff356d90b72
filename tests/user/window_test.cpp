/*
 * Checks how windows are created, destroyed, ordered, shown, placed and measured, through the
 * Win32 calls a program would make. The tests build small trees, mostly under the fixture's
 * parent_, and read them back with queries such as GetWindow, GetWindowRect and DescribeControl.
 * LifecycleProc serves the tests of destruction and of failed creation: it logs WM_CREATE and
 * WM_DESTROY in gLifecycle and can refuse to be created.
 */
#include "wm_fixture.h"

namespace vt::test {
namespace {

class WindowTest : public WmTest {};

std::vector<std::pair<HWND, UINT>> gLifecycle;
LRESULT LifecycleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE || message == WM_DESTROY) gLifecycle.push_back({window, message});
  // Answering -1 to WM_CREATE cancels the creation, and any non-null create parameter asks for
  // that. The message is logged before the refusal.
  if (message == WM_CREATE && reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams) return -1;
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(WindowTest, DestroyingAWindowDestroysItsChildrenAfterItsOwnDestroy) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = LifecycleProc;
  wc.lpszClassName = u"Lifecycle";
  ASSERT_NE(RegisterClassW(&wc), 0);
  EXPECT_EQ(RegisterClassW(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  // Class names match without regard to case, so "lifecycle" finds the class registered as
  // "Lifecycle".
  HWND top = CreateWindowExW(0, u"lifecycle", u"top", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, u"Lifecycle", u"", WS_CHILD, 0, 0, 5, 5, top, reinterpret_cast<HMENU>(3),
                               nullptr, nullptr);
  HWND grandchild = CreateWindowExW(0, u"Lifecycle", u"", WS_CHILD, 0, 0, 2, 2, child, nullptr, nullptr, nullptr);
  // Drops the three WM_CREATE entries, leaving only the destruction to compare.
  gLifecycle.clear();
  EXPECT_TRUE(DestroyWindow(top));
  // A window hears WM_DESTROY before its children do, so a handler can still reach them from
  // there.
  const std::vector<std::pair<HWND, UINT>> expected = {
      {top, WM_DESTROY}, {child, WM_DESTROY}, {grandchild, WM_DESTROY}};
  EXPECT_EQ(gLifecycle, expected);
  for (HWND w : {top, child, grandchild}) EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(DestroyWindow(top));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTest, CreationFailures) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = LifecycleProc;
  wc.lpszClassName = u"Refusing";
  RegisterClassW(&wc);
  int refuse = 1;
  // Only the address matters: LifecycleProc tests the pointer for null and does not read the value
  // 1.
  EXPECT_EQ(CreateWindowExW(0, u"Refusing", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, &refuse), nullptr);
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // WS_CHILD without a parent is refused even though the class exists.
  EXPECT_EQ(CreateWindowExW(0, u"button", u"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // The window refused in WM_CREATE must also be gone from the top-level list, not just reported
  // as null.
  EXPECT_TRUE(TopLevelWindows().size() == 1);  // only the fixture's parent
}

TEST_F(WindowTest, AChildIsVisibleOnlyWithAllItsAncestors) {
  HWND group = Child(u"static", 0, 1, u"", 10, 20, 100, 100);
  HWND inner = CreateWindowExW(0, u"button", u"", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, group,
                               reinterpret_cast<HMENU>(2), nullptr, nullptr);
  EXPECT_TRUE(IsWindowVisible(inner));
  ShowWindow(group, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(inner));
  EXPECT_NE(static_cast<DWORD>(GetWindowLongW(inner, GWL_STYLE)) & WS_VISIBLE, 0u);  // its own style is kept
  EXPECT_FALSE(ShowWindow(group, SW_SHOW));  // answers whether it was visible
  EXPECT_TRUE(ShowWindow(group, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(inner));
  // EnableWindow answers whether the window was disabled before the call, so false here means that
  // it was enabled, not that the call failed.
  EXPECT_FALSE(EnableWindow(group, FALSE));
  EXPECT_FALSE(IsWindowEnabled(group));
  // IsWindowEnabled reads the window's own state only, while DescribeControl below also counts a
  // disabled ancestor.
  EXPECT_TRUE(IsWindowEnabled(inner));
  EXPECT_FALSE(DescribeControl(inner).enabled);  // a person cannot reach it
}

TEST_F(WindowTest, TreeAndCoordinates) {
  HWND group = Child(u"static", 0, 1, u"", 10, 20, 100, 100);
  HWND inner = CreateWindowExW(0, u"button", u"", WS_CHILD | WS_VISIBLE, 5, 6, 30, 40, group,
                               reinterpret_cast<HMENU>(2), nullptr, nullptr);
  HWND second = CreateWindowExW(0, u"button", u"", WS_CHILD, 0, 0, 1, 1, group, reinterpret_cast<HMENU>(3),
                                nullptr, nullptr);
  EXPECT_EQ(GetParent(inner), group);
  EXPECT_EQ(GetWindow(group, GW_CHILD), inner);
  EXPECT_EQ(GetWindow(inner, GW_HWNDNEXT), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
  EXPECT_TRUE(IsChild(parent_, inner));
  EXPECT_EQ(GetDlgItem(group, 3), second);
  EXPECT_EQ(GetDlgItem(parent_, 3), nullptr);    // only direct children
  EXPECT_EQ(FindControl(parent_, 3), second);    // the person looks deeper
  EXPECT_EQ(GetDlgCtrlID(inner), 2);
  RECT r;
  GetWindowRect(inner, &r);
  // The group's offset plus the button's own: 10 + 5 = 15 across and 20 + 6 = 26 down, with the
  // parent at the screen's origin.
  EXPECT_EQ(r.left, 15);
  EXPECT_EQ(r.top, 26);
  GetClientRect(inner, &r);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 40);
  POINT p{1, 2};
  // The result packs the shift that was applied, 15 in the low word and 26 in the high one, and
  // the point itself moves from (1, 2) to (16, 28).
  EXPECT_EQ(MapWindowPoints(inner, parent_, &p, 1), static_cast<int>(MAKELONG(15, 26)));
  EXPECT_EQ(p.x, 16);
  EXPECT_EQ(p.y, 28);
  // The point is now in the parent's coordinates, which equal the screen's because the parent sits
  // at 0, 0. Taking off the group's origin gives 16 - 10 = 6 and 28 - 20 = 8.
  ScreenToClient(group, &p);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 8);
}

TEST_F(WindowTest, SetWindowPosHonoursItsFlags) {
  struct Case {
    UINT flags;
    RECT expected;  // in the parent's client coordinates
  };
  const Case cases[] = {
      // flags                       expected
      {SWP_NOZORDER,                 {7, 8, 57, 68}},
      {SWP_NOZORDER | SWP_NOMOVE,    {1, 2, 51, 62}},
      {SWP_NOZORDER | SWP_NOSIZE,    {7, 8, 17, 18}},
      {SWP_NOMOVE | SWP_NOSIZE,      {1, 2, 11, 12}},
  };
  // Each case gets a new 10 x 10 window at (1, 2) and asks for 50 x 60 at (7, 8). With SWP_NOMOVE
  // the corner stays and the size changes, so the right edge is 1 + 50 = 51 and the bottom 2 + 60
  // = 62.
  for (const Case& c : cases) {
    HWND w = Child(u"static", 0, 9, u"", 1, 2, 10, 10);
    EXPECT_TRUE(SetWindowPos(w, nullptr, 7, 8, 50, 60, c.flags));
    ControlInfo info = DescribeControl(w);
    EXPECT_EQ(info.rect.x, c.expected.left) << c.flags;
    EXPECT_EQ(info.rect.y, c.expected.top) << c.flags;
    EXPECT_EQ(info.rect.x + info.rect.w, c.expected.right) << c.flags;
    EXPECT_EQ(info.rect.y + info.rect.h, c.expected.bottom) << c.flags;
    DestroyWindow(w);
  }
  // A new child goes behind its siblings, so a is first until HWND_TOP puts b before it, and
  // HWND_BOTTOM sends b back.
  HWND a = Child(u"static", 0, 1);
  HWND b = Child(u"static", 0, 2);
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(parent_, GW_CHILD), b);
  SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(parent_, GW_CHILD), a);
}

TEST_F(WindowTest, ScreenMetricsComeFromTheProfile) {
  UseProfile(VgaProfile());
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 640);
  // Filled with -1 so that an edge the call failed to write would not pass for a result.
  RECT work{-1, -1, -1, -1};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.bottom, 588);
  EXPECT_EQ(work.right, 480);
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0));
}

TEST_F(WindowTest, UnknownMessagesAreNotErrors) {
  HWND w = Child(u"button", BS_PUSHBUTTON, 1);
  EXPECT_EQ(SendMessageW(w, WM_USER + 77, 1, 2), 0);
  // A handle that names no window also gets 0, so the answer alone does not tell the two cases
  // apart.
  EXPECT_EQ(SendMessageW(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0), 0);
}

}  // namespace
}  // namespace vt::test
