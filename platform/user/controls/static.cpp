// Static controls: texts and images that a page shows.
#include "user/controls/paint.h"

namespace vt::wm {
namespace {

// Keeps a static control's image handle in the window's control slot and paints its text or a
// plain fill. StateOf creates the state on first use, at the latest when an image message needs
// it. Painting goes through PaintWith to Paint, which for wrapping kinds has WrapWords turn blanks
// into '\n' and then lets DrawLines make a line of each piece.
struct StaticState {
  HANDLE image = nullptr;
};

// The reference points into w->control; a slot holding another type would make any_cast throw.
StaticState& StateOf(Window* w) {
  if (!w->control.has_value()) w->control = StaticState{};
  return std::any_cast<StaticState&>(w->control);
}

// Text statics break their lines between words to fit their width, as the
// device's do; a word wider than the control keeps a line of its own. Each
// word is measured once, so a long text costs in proportion to its length.
std::u16string WrapWords(const Canvas& canvas, std::u16string_view text, int width) {
  std::u16string out;
  const int blankWidth = TextWidth(canvas, u" ");
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    std::u16string_view line = text.substr(start, end == std::u16string_view::npos ? end : end - start);
    bool lineEmpty = true;
    int64_t lineWidth = 0;
    // The end itself is a valid start, so a trailing blank gives an empty last word and runs of
    // blanks keep their width.
    for (size_t p = 0; p <= line.size();) {
      size_t blank = line.find(u' ', p);
      std::u16string_view word = line.substr(p, blank == std::u16string_view::npos ? blank : blank - p);
      const int wordWidth = TextWidth(canvas, word);
      // With width 50, blanks of 4 and words of 20, two words take 44 and a third would need 68,
      // so it starts a new line. Testing lineEmpty keeps an overlong first word from leaving an
      // empty line above it.
      if (!lineEmpty && lineWidth + blankWidth + wordWidth > width) {
        out += u'\n';
        lineWidth = wordWidth;
      } else {
        if (!lineEmpty) out += u' ';
        lineWidth += (lineEmpty ? 0 : blankWidth) + wordWidth;
      }
      out += word;
      lineEmpty = false;
      if (blank == std::u16string_view::npos) break;
      p = blank + 1;
    }
    if (end == std::u16string_view::npos) break;
    out += u'\n';
    start = end + 1;
  }
  return out;
}

void Paint(Window* w, Canvas& canvas) {
  RECT box = ClientRect(w);
  // The low five bits hold the kind, a single value; flags such as SS_NOTIFY lie above them.
  DWORD kind = w->style & 0x1F;
  if (kind == SS_BLACKRECT) {
    FillBox(canvas, box, kInk);
    return;
  }
  FillBox(canvas, box, kPaper);
  if (kind == SS_ICON || kind == SS_BITMAP) return;
  Align align = kind == SS_CENTER ? Align::center : kind == SS_RIGHT ? Align::right : Align::left;
  // Other kinds that reach this point break only at the text's own '\n'.
  const bool wraps = kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT;
  const std::u16string text = wraps ? WrapWords(canvas, w->text, box.right - box.left) : w->text;
  DrawLines(canvas, box, text, IsEnabled(w) ? kInk : kGrayed, align, (w->style & SS_CENTERIMAGE) != 0);
}

}  // namespace

LRESULT StaticProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(handle);
  if (!w) return 0;
  switch (message) {
    case WM_CREATE: StateOf(w); return 0;
    case STM_SETIMAGE: {
      StaticState& s = StateOf(w);
      // The previous handle goes back to the sender and is not freed here.
      HANDLE old = s.image;
      s.image = reinterpret_cast<HANDLE>(lParam);
      InvalidateRect(handle, nullptr, TRUE);
      return static_cast<LRESULT>(reinterpret_cast<uintptr_t>(old));
    }
    case STM_GETIMAGE: return static_cast<LRESULT>(reinterpret_cast<uintptr_t>(StateOf(w).image));
    case WM_PAINT: return PaintWith(handle, Paint);
    case WM_LBUTTONUP:
      if (w->style & SS_NOTIFY) NotifyParent(w, STN_CLICKED);
      return 0;
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

}  // namespace vt::wm
