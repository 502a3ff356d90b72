// Dialogs: creation from templates in dialog units, the modal loop, the
// dialog procedure protocol and the dialog-item helpers.
#include <algorithm>
#include <climits>
#include <string>

#include "vt/device.h"
#include "user/window_manager.h"

namespace vt::wm {
namespace {

// Base units of a template font: 6 x 13 pixels for 8 points at 96 dpi, in
// proportion to the point size and the dpi.
SIZE BaseUnits(const VtDialogTemplate& t) {
  int points = t.pointSize ? t.pointSize : 8;
  int dpi = Profile().dpi > 0 ? Profile().dpi : 96;
  return SIZE{(6 * points * dpi + 384) / 768, (13 * points * dpi + 384) / 768};
}

// Rounds half away from zero, as the device's MulDiv.
int Scale(int value, int numerator, int denominator) {
  int64_t product = int64_t{value} * numerator;
  int64_t half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

RECT ToPixels(SIZE base, int x, int y, int cx, int cy) {
  int left = Scale(x, base.cx, 4);
  int top = Scale(y, base.cy, 8);
  return RECT{left, top, left + Scale(cx, base.cx, 4), top + Scale(cy, base.cy, 8)};
}

// The template's font, or none when it names no face or a face longer than a
// font description holds.
HFONT CreateTemplateFont(const VtDialogTemplate& t) {
  if (!t.fontFace) return nullptr;
  std::u16string_view face(t.fontFace);
  if (face.size() >= static_cast<size_t>(LF_FACESIZE)) return nullptr;
  LOGFONTW font{};
  int points = t.pointSize ? t.pointSize : 8;
  int dpi = Profile().dpi > 0 ? Profile().dpi : 96;
  font.lfHeight = -Scale(points, dpi, 72);
  font.lfWeight = FW_NORMAL;
  std::copy(face.begin(), face.end(), font.lfFaceName);
  return CreateFontIndirectW(&font);
}

bool IsSpecialDialogResult(UINT message) {
  switch (message) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return true;
    default:
      return false;
  }
}

LRESULT DefaultDialogHandling(Window* dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND handle = dialog->handle;
  switch (message) {
    case WM_CLOSE:
      SendMessageW(handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(handle, IDCANCEL)));
      return 0;
    case WM_ERASEBKGND: {
      RECT client = ClientRect(dialog);
      FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      return 1;
    }
    case DM_GETDEFID: return 0;
    case WM_INITDIALOG: return 0;
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

// Calls the dialog procedure; what it leaves unhandled gets the default handling.
LRESULT RunDialogProc(Window* dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND handle = dialog->handle;
  if (dialog->dialogProc) {
    // Each call answers its own DWL_MSGRESULT: a message sent from inside a
    // procedure does not change what the enclosing call set.
    UINT outerMessage = dialog->dialogMessage;
    LONG outerResult = dialog->msgResult;
    ++dialog->dialogDepth;
    dialog->dialogMessage = message;
    dialog->msgResult = 0;
    BOOL handled = FALSE;
    try {
      handled = dialog->dialogProc(handle, message, wParam, lParam);
    } catch (...) {
      handled = FALSE;
    }
    dialog = Find(handle);
    if (!dialog) return handled;
    --dialog->dialogDepth;
    dialog->dialogMessage = outerMessage;
    LONG result = dialog->msgResult;
    dialog->msgResult = outerResult;
    if (handled) return IsSpecialDialogResult(message) ? handled : result;
  }
  return DefaultDialogHandling(dialog, message, wParam, lParam);
}

// The first visible, enabled control with WS_TABSTOP.
HWND FirstTabStop(Window* dialog) {
  for (Window* child : dialog->children)
    if ((child->style & WS_TABSTOP) && (child->style & WS_VISIBLE) && !(child->style & WS_DISABLED))
      return child->handle;
  return nullptr;
}

// Leading blanks, an optional sign, digits, trailing blanks; nothing else.
bool ParseDialogInt(std::u16string_view text, bool isSigned, int64_t& value) {
  size_t i = 0;
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  while (i < text.size() && blank(text[i])) ++i;
  bool negative = false;
  if (isSigned && i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  size_t digits = 0;
  int64_t v = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++digits) {
    v = v * 10 + (text[i] - u'0');
    if (v > int64_t{UINT_MAX} + 1) return false;
  }
  while (i < text.size() && blank(text[i])) ++i;
  if (digits == 0 || i != text.size()) return false;
  value = negative ? -v : v;
  if (isSigned) return value >= INT_MIN && value <= INT_MAX;
  return value <= UINT_MAX;
}

}  // namespace

LRESULT DialogWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* dialog = Find(handle);
  if (!dialog) return 0;
  return RunDialogProc(dialog, message, wParam, lParam);
}

}  // namespace vt::wm

using namespace vt::wm;

extern "C" {

HWND CreateDialogIndirectParamW(HINSTANCE instance, const VtDialogTemplate* dialogTemplate, HWND parent,
                                DLGPROC proc, LPARAM param) {
  RegisterStandardClasses();
  if (!dialogTemplate) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const VtDialogTemplate& t = *dialogTemplate;
  bool child = (t.style & WS_CHILD) != 0;
  Window* parentWindow = parent ? FindChecked(parent) : nullptr;
  if (parent && !parentWindow) return nullptr;
  if (child && !parentWindow) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SIZE base = BaseUnits(t);
  RECT rect = ToPixels(base, t.x, t.y, t.cx, t.cy);
  if (!child && parentWindow && !(t.style & DS_ABSALIGN)) {
    POINT origin = ClientOrigin(parentWindow);
    OffsetRect(&rect, origin.x, origin.y);
  }
  HWND handle = CreateWindowExW(t.exStyle, kDialogClass, t.caption, t.style & ~WS_VISIBLE, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, instance, nullptr);
  if (!handle) return nullptr;
  Window* dialog = Find(handle);
  dialog->isDialog = true;
  dialog->dialogProc = proc;
  dialog->baseUnits = base;
  HFONT font = CreateTemplateFont(t);
  dialog->ownedFont = font;
  if (font) SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  for (const VtDialogItem& item : t.items) {
    RECT r = ToPixels(base, item.x, item.y, item.cx, item.cy);
    HWND control = CreateWindowExW(item.exStyle, item.className, item.text, item.style | WS_CHILD, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, handle,
                                   reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance, nullptr);
    if (!control) {
      if (t.style & DS_NOFAILCREATE) continue;
      DWORD error = GetLastError();
      DestroyWindow(handle);
      SetLastError(error);
      return nullptr;
    }
    if (font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  if (!Find(handle)) return nullptr;

  HWND focus = FirstTabStop(dialog);
  LRESULT setFocus = SendMessageW(handle, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param);
  if (!(dialog = Find(handle))) return nullptr;
  // A page inside another window leaves the focus where it is.
  if (setFocus && !child && (focus = FirstTabStop(dialog)) != nullptr) SetFocus(focus);
  if ((t.style & WS_VISIBLE) && Find(handle) && !dialog->dialogEnded) ShowWindow(handle, SW_SHOW);
  return Find(handle) ? handle : nullptr;
}

int DialogBoxIndirectParamW(HINSTANCE instance, const VtDialogTemplate* dialogTemplate, HWND parent,
                            DLGPROC proc, LPARAM param) {
  if (!dialogTemplate || (dialogTemplate->style & WS_CHILD)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  Window* owner = parent ? TopLevelOf(FindChecked(parent)) : nullptr;
  if (parent && !owner) return 0;
  HWND ownerHandle = owner ? owner->handle : nullptr;
  bool disabledOwner = owner && IsWindowEnabled(ownerHandle);
  if (disabledOwner) EnableWindow(ownerHandle, FALSE);

  HWND handle = CreateDialogIndirectParamW(instance, dialogTemplate, ownerHandle, proc, param);
  int result = -1;
  if (handle) {
    Window* dialog = Find(handle);
    if (!dialog->dialogEnded && !IsWindowVisible(handle)) ShowWindow(handle, SW_SHOW);
    for (;;) {
      dialog = Find(handle);
      if (!dialog) {
        result = 0;
        break;
      }
      if (dialog->dialogEnded) {
        result = dialog->dialogResult;
        break;
      }
      MSG msg;
      if (!NextMessage(msg, nullptr, 0, 0, true, false)) {
        if (!WaitPoint()) break;  // switched off: -1
        continue;
      }
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));  // for the program's own loop
        result = 0;
        break;
      }
      DispatchMessageW(&msg);
    }
  }
  if (disabledOwner && Find(ownerHandle)) EnableWindow(ownerHandle, TRUE);
  if (handle && Find(handle)) DestroyWindow(handle);
  return result;
}

BOOL EndDialog(HWND handle, int result) {
  Window* dialog = FindChecked(handle);
  if (!dialog || !dialog->isDialog) return FALSE;
  dialog->dialogEnded = true;
  dialog->dialogResult = result;
  return TRUE;
}

// Called from the dialog procedure itself for the message it is handling, it
// gives the default handling (instead of calling the procedure again).
LRESULT DefDlgProcW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* dialog = Find(handle);
  if (!dialog) return 0;
  if (dialog->dialogDepth > 0 && dialog->dialogMessage == message)
    return DefaultDialogHandling(dialog, message, wParam, lParam);
  return RunDialogProc(dialog, message, wParam, lParam);
}

// Only the dialog's own children count, as on the device.
HWND GetDlgItem(HWND handle, int id) {
  Window* dialog = FindChecked(handle);
  if (!dialog) return nullptr;
  for (Window* child : dialog->children)
    if (child->id == id) return child->handle;
  SetLastError(kErrorControlIdNotFound);
  return nullptr;
}

int GetDlgCtrlID(HWND handle) {
  Window* window = FindChecked(handle);
  return window && window->parent ? window->id : 0;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowTextW(control, text) : FALSE;
}

// A missing control still terminates the buffer.
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount) {
  if (text && maxCount > 0) text[0] = 0;
  HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(GetWindowTextW(control, text, maxCount)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  std::u16string text(digits.begin(), digits.end());
  return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND control = GetDlgItem(dialog, id);
  if (!control) return 0;
  int length = GetWindowTextLengthW(control);
  std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
  int got = GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(got, 0)));
  int64_t value = 0;
  if (!ParseDialogInt(text, isSigned != FALSE, value)) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessageW(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0)) : 0;
}

// Walks the dialog's controls once rather than every id of the range.
BOOL CheckRadioButton(HWND handle, int firstId, int lastId, int checkId) {
  Window* dialog = FindChecked(handle);
  if (!dialog) return FALSE;
  std::vector<HWND> inRange;
  for (Window* child : dialog->children)
    if (child->id >= firstId && child->id <= lastId) inRange.push_back(child->handle);
  for (HWND control : inRange)
    if (Window* w = Find(control)) SendMessageW(control, BM_SETCHECK, w->id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

BOOL MapDialogRect(HWND handle, LPRECT rect) {
  Window* dialog = FindChecked(handle);
  if (!dialog || !dialog->isDialog || !rect) return FALSE;
  SIZE b = dialog->baseUnits;
  *rect = RECT{Scale(rect->left, b.cx, 4), Scale(rect->top, b.cy, 8), Scale(rect->right, b.cx, 4),
               Scale(rect->bottom, b.cy, 8)};
  return TRUE;
}

}  // extern "C"
