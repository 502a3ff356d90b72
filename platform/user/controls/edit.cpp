// Single-line (and simple multi-line) edit controls. The text limit and
// ES_NUMBER apply to what a person types, not to WM_SETTEXT, as on the device.
#include <algorithm>

#include "user/controls/paint.h"

namespace vt::wm {
namespace {

// The gap between an edit's border and its text, on either side.
int TextMargin() { return DpiScaled(2); }

inline constexpr UINT kDefaultLimit = 30000;
inline constexpr char16_t kBackspace = 0x08;
inline constexpr UINT kLargestLimit = 0x7FFFFFFE;

struct EditState {
  UINT limit = kDefaultLimit;
  int selStart = 0;
  int selEnd = 0;
  bool modified = false;
  WCHAR passwordChar = 0;
};

EditState& StateOf(Window* w) {
  if (!w->control.has_value()) w->control = EditState{};
  return std::any_cast<EditState&>(w->control);
}

// Single-line edits tell their parent about every change of their text.
void Changed(Window* w) {
  HWND handle = w->handle;
  InvalidateRect(handle, nullptr, TRUE);
  if (w->style & ES_MULTILINE) return;
  NotifyParent(w, EN_UPDATE);
  if ((w = Find(handle)) != nullptr) NotifyParent(w, EN_CHANGE);
}

void ClampSelection(Window* w) {
  EditState& s = StateOf(w);
  int size = static_cast<int>(w->text.size());
  s.selStart = std::clamp(s.selStart, 0, size);
  s.selEnd = std::clamp(s.selEnd, 0, size);
  if (s.selStart > s.selEnd) std::swap(s.selStart, s.selEnd);
}

char16_t Convert(const Window* w, char16_t c) {
  if ((w->style & ES_UPPERCASE) && c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if ((w->style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
  return c;
}

LRESULT ReplaceSelection(Window* w, std::u16string_view with) {
  EditState& s = StateOf(w);
  ClampSelection(w);
  w->text.replace(static_cast<size_t>(s.selStart), static_cast<size_t>(s.selEnd - s.selStart), with);
  s.selStart = s.selEnd = s.selStart + static_cast<int>(with.size());
  s.modified = true;
  Changed(w);
  return 0;
}

LRESULT LineCount(const Window* w) {
  if (!(w->style & ES_MULTILINE)) return 1;
  return 1 + static_cast<LRESULT>(std::count(w->text.begin(), w->text.end(), u'\n'));
}

void Paint(Window* w, Canvas& canvas) {
  RECT box = ClientRect(w);
  FillBox(canvas, box, kPaper);
  if ((w->style & WS_BORDER) || (w->exStyle & WS_EX_CLIENTEDGE)) FrameBox(canvas, box, kInk);
  WCHAR mask = StateOf(w).passwordChar ? StateOf(w).passwordChar : ((w->style & ES_PASSWORD) ? u'*' : 0);
  std::u16string shown = mask ? std::u16string(w->text.size(), mask) : w->text;
  Align align = (w->style & ES_CENTER) ? Align::center : (w->style & ES_RIGHT) ? Align::right : Align::left;
  bool multi = (w->style & ES_MULTILINE) != 0;
  const int margin = TextMargin();
  DrawLines(canvas, RECT{box.left + margin, box.top + (multi ? margin : 0), box.right - margin, box.bottom}, shown,
            IsEnabled(w) ? kInk : kGrayed, align, !multi);
}

}  // namespace

bool IsEdit(const Window* w) { return w->windowClass && w->windowClass->proc == EditProc; }

// Whether a single-line edit without ES_AUTOHSCROLL still has room for the
// text: it does not scroll, so it takes only what it can show.
bool Fits(Window* w, const LOGFONTW& font, std::u16string_view text) {
  if (w->style & (ES_AUTOHSCROLL | ES_MULTILINE)) return true;
  return TextWidth(font, text) <= (w->rect.right - w->rect.left) - 2 * TextMargin();
}

// The person selects all and types: each refused character (a non-digit in an
// ES_NUMBER edit, one past the limit or past the width of an edit that does
// not scroll) is left out.
bool EditType(Window* w, std::u16string_view typed) {
  if (w->style & ES_READONLY) return false;
  HWND handle = w->handle;
  SetFocus(handle);
  if (!(w = Find(handle))) return true;
  EditState& s = StateOf(w);
  LOGFONTW font = ControlFont(w);
  std::u16string text;
  bool full = false;
  for (char16_t c : typed) {
    if ((w->style & ES_NUMBER) && (c < u'0' || c > u'9')) continue;
    text.push_back(Convert(w, c));
    if (text.size() > s.limit || !Fits(w, font, text)) {
      text.pop_back();
      full = true;
      break;
    }
  }
  w->text = std::move(text);
  s.selStart = s.selEnd = static_cast<int>(w->text.size());
  s.modified = true;
  Changed(w);
  if (full && (w = Find(handle)) != nullptr) NotifyParent(w, EN_MAXTEXT);
  return true;
}

namespace {

// A character typed on the keyboard or the input panel (WM_CHAR): it replaces
// the selection, unless the edit refuses it as EditType does (ES_NUMBER, the
// limit, the width); a refused character leaves the text as it was and tells
// the parent EN_MAXTEXT only when it did not fit. Backspace removes the
// selection, or the character before the caret.
void TypeCharacter(Window* w, char16_t c) {
  if (w->style & ES_READONLY) return;
  EditState& s = StateOf(w);
  ClampSelection(w);
  if (c == kBackspace) {
    if (s.selStart == s.selEnd && s.selStart == 0) return;
    if (s.selStart == s.selEnd) --s.selStart;
    ReplaceSelection(w, u"");
    return;
  }
  const bool multi = (w->style & ES_MULTILINE) != 0;
  if (c == u'\r' && multi) c = u'\n';
  if (c < 0x20 && !(c == u'\n' && multi)) return;
  if ((w->style & ES_NUMBER) && (c < u'0' || c > u'9')) return;
  std::u16string text = w->text;
  text.replace(static_cast<size_t>(s.selStart), static_cast<size_t>(s.selEnd - s.selStart), 1, Convert(w, c));
  if (text.size() > s.limit || !Fits(w, ControlFont(w), text)) {
    NotifyParent(w, EN_MAXTEXT);
    return;
  }
  ReplaceSelection(w, std::u16string(1, Convert(w, c)));
}

}  // namespace

LRESULT EditProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(handle);
  if (!w) return 0;
  switch (message) {
    case WM_CREATE: StateOf(w); return 0;
    case WM_SETTEXT: {
      w->text = TextFromParam(lParam);
      EditState& s = StateOf(w);
      s.selStart = s.selEnd = 0;
      s.modified = false;
      Changed(w);
      return TRUE;
    }
    case EM_LIMITTEXT: {
      UINT limit = static_cast<UINT>(wParam);
      StateOf(w).limit = limit == 0 || limit > kLargestLimit ? kLargestLimit : limit;
      return 0;
    }
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(StateOf(w).limit);
    case EM_GETSEL: {
      ClampSelection(w);
      EditState& s = StateOf(w);
      if (auto* start = reinterpret_cast<DWORD*>(wParam)) *start = static_cast<DWORD>(s.selStart);
      if (auto* end = reinterpret_cast<DWORD*>(lParam)) *end = static_cast<DWORD>(s.selEnd);
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s.selStart), static_cast<WORD>(s.selEnd)));
    }
    case EM_SETSEL: {
      EditState& s = StateOf(w);
      int start = static_cast<int>(wParam);
      int end = static_cast<int>(lParam);
      int size = static_cast<int>(w->text.size());
      if (start == -1) {
        s.selStart = s.selEnd = size;  // -1 removes the selection
      } else {
        s.selStart = start;
        s.selEnd = end < 0 ? size : end;
      }
      ClampSelection(w);
      return TRUE;
    }
    case EM_REPLACESEL: return ReplaceSelection(w, TextFromParam(lParam));
    case WM_CLEAR:
    case WM_CUT:
      if (!(w->style & ES_READONLY)) ReplaceSelection(w, u"");
      return 0;
    case EM_GETMODIFY: return StateOf(w).modified ? TRUE : FALSE;
    case EM_SETMODIFY: StateOf(w).modified = wParam != 0; return 0;
    case EM_SETREADONLY:
      w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
      return TRUE;
    case EM_SETPASSWORDCHAR: StateOf(w).passwordChar = static_cast<WCHAR>(wParam); return 0;
    case EM_GETPASSWORDCHAR: return StateOf(w).passwordChar;
    case EM_GETLINECOUNT: return LineCount(w);
    case EM_LINELENGTH: return static_cast<LRESULT>(w->text.size());
    case EM_LINEINDEX: return wParam == 0 || static_cast<int>(wParam) == -1 ? 0 : -1;
    case EM_CANUNDO:
    case EM_UNDO: return FALSE;
    case EM_EMPTYUNDOBUFFER:
    case EM_SCROLLCARET: return 0;
    case WM_SETFOCUS: {
      EditState& s = StateOf(w);
      s.selStart = 0;
      s.selEnd = static_cast<int>(w->text.size());
      NotifyParent(w, EN_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS: NotifyParent(w, EN_KILLFOCUS); return 0;
    case WM_LBUTTONDOWN: SetFocus(handle); return 0;
    case WM_CHAR: TypeCharacter(w, static_cast<char16_t>(wParam)); return 0;
    case WM_PAINT: return PaintWith(handle, Paint);
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

}  // namespace vt::wm
