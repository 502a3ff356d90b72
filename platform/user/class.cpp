// Window classes: the program's own and the standard controls.
#include <algorithm>
#include <deque>
#include <mutex>

#include "user/window_manager.h"

namespace vt::wm {
namespace {

// Class records never move, so windows keep a pointer to theirs.
std::deque<WindowClass>& Classes() {
  static std::deque<WindowClass> classes;
  return classes;
}

WindowClass* FindMutable(std::u16string_view name) {
  for (WindowClass& c : Classes())
    if (!c.name.empty() && SameClassName(c.name, name)) return &c;
  return nullptr;
}

}  // namespace

const WindowClass* FindClass(std::u16string_view name) { return FindMutable(name); }

void RegisterBuiltInClass(const WCHAR* name, WNDPROC proc, UINT style) {
  if (FindMutable(name)) return;
  WindowClass c;
  c.name = name;
  c.proc = proc;
  c.style = style;
  Classes().push_back(std::move(c));
}

void RegisterStandardClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterBuiltInClass(u"button", ButtonProc);
    RegisterBuiltInClass(u"edit", EditProc);
    RegisterBuiltInClass(u"static", StaticProc);
    RegisterBuiltInClass(u"combobox", ComboBoxProc);
    RegisterBuiltInClass(u"listbox", ListBoxProc);
    RegisterBuiltInClass(u"scrollbar", ScrollBarControlProc);
    RegisterBuiltInClass(WC_TABCONTROLW, TabControlProc);
    RegisterBuiltInClass(kDialogClass, DialogWindowProc);
  });
}

}  // namespace vt::wm

using namespace vt::wm;

extern "C" {

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
  RegisterStandardClasses();
  if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName) ||
      !windowClass->lpfnWndProc || windowClass->cbWndExtra < 0 || windowClass->cbClsExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (FindMutable(windowClass->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  WindowClass c;
  c.name = windowClass->lpszClassName;
  c.style = windowClass->style;
  c.proc = windowClass->lpfnWndProc;
  c.windowExtra = windowClass->cbWndExtra;
  c.instance = windowClass->hInstance;
  c.icon = windowClass->hIcon;
  c.background = windowClass->hbrBackground;
  auto& classes = Classes();
  classes.push_back(std::move(c));
  return static_cast<ATOM>(0xC000 + classes.size());
}

int GetClassNameW(HWND handle, LPWSTR className, int maxCount) {
  Window* window = FindChecked(handle);
  if (!window || !className || maxCount <= 0) return 0;
  return static_cast<int>(CopyTextOut(ClassNameOf(window), static_cast<WPARAM>(maxCount),
                                      reinterpret_cast<LPARAM>(className)));
}

// Icons are not drawn by the window manager: a loaded icon is a token that
// remembers nothing but that it was asked for (DestroyIcon, in gdi/icon.cpp,
// leaves it alone).
HICON LoadIconW(HINSTANCE, LPCWSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  static char token;
  return reinterpret_cast<HICON>(&token);
}

}  // extern "C"
