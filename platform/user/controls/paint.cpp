// Drawing helpers of the standard controls.
#include "user/controls/paint.h"

#include <algorithm>
#include <mutex>

namespace vt::wm {

// Gives the controls one way to paint: a Canvas joins the draw target behind a DC with the
// control's font, and the helpers draw into it. OpenCanvas sets ok only when the DC yields a
// target, and PaintWith calls no painter without it. Frames and arrows are built from FillBox
// calls, and DrawLines places text by measuring it first. The helpers take the gdi lock
// themselves, some while already holding it, as DrawLines does when it calls TextWidth, so that
// lock must allow re-entry.
LOGFONTW ControlFont(Window* control) {
  auto font = reinterpret_cast<HFONT>(Send(control, WM_GETFONT, 0, 0));
  std::lock_guard guard(gdi::Lock());
  const gdi::FontObject* object = font ? gdi::Get<gdi::FontObject>(font) : nullptr;
  // The description is copied out while the lock is held, so no pointer to the font object
  // outlives it.
  return object && !object->system ? object->font : gdi::SystemFontDescription();
}

int TextWidth(const LOGFONTW& font, std::u16string_view text) {
  std::lock_guard guard(gdi::Lock());
  int width = 0;
  for (char16_t c : text) width += gdi::CharAdvance(font, c);
  return width;
}

Canvas OpenCanvas(Window* control, HDC dc) {
  Canvas canvas;
  canvas.font = ControlFont(control);
  std::lock_guard guard(gdi::Lock());
  if (!gdi::TargetOf(dc, canvas.target)) return canvas;
  canvas.ok = true;
  return canvas;
}

int LineHeight(const Canvas& canvas) {
  std::lock_guard guard(gdi::Lock());
  return std::max(1, gdi::MeasureFont(canvas.font).height);
}

int TextWidth(const Canvas& canvas, std::u16string_view text) { return TextWidth(canvas.font, text); }

void FillBox(Canvas& canvas, RECT box, COLORREF color) {
  std::lock_guard guard(gdi::Lock());
  gdi::Fill(canvas.target, box, color);
}

void FrameBox(Canvas& canvas, RECT box, COLORREF color) {
  // Without this test an empty box would still get one-pixel strips, drawn outside it.
  if (box.right <= box.left || box.bottom <= box.top) return;
  FillBox(canvas, RECT{box.left, box.top, box.right, box.top + 1}, color);
  FillBox(canvas, RECT{box.left, box.bottom - 1, box.right, box.bottom}, color);
  FillBox(canvas, RECT{box.left, box.top, box.left + 1, box.bottom}, color);
  FillBox(canvas, RECT{box.right - 1, box.top, box.right, box.bottom}, color);
}

void DrawVerticalArrow(Canvas& canvas, RECT box, bool up, COLORREF color) {
  const int unit = DpiScaled(1);
  const int middle = (box.left + box.right) / 2, top = (box.top + box.bottom - 4 * unit) / 2;
  for (int row = 0; row < 4; ++row) {
    const int half = (up ? row : 3 - row) * unit;
    const int y = top + row * unit;
    // The extra halves make the row an odd number of units: at unit 1 and half 3 it runs from
    // middle - 3 to middle + 4, 7 pixels; at unit 2 it is 14.
    FillBox(canvas, RECT{middle - half - unit / 2, y, middle + half + (unit + 1) / 2, y + unit}, color);
  }
}

void DrawLines(Canvas& canvas, RECT box, std::u16string_view text, COLORREF color, Align align, bool centred) {
  std::vector<std::u16string_view> lines;
  for (size_t start = 0;;) {
    size_t end = text.find(u'\n', start);
    lines.push_back(text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
    // Text that ends in '\n' yields a last empty line, and empty text yields one empty line, so
    // lines is never empty.
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  int height = LineHeight(canvas);
  int total = height * static_cast<int>(lines.size());
  int y = centred ? box.top + (box.bottom - box.top - total) / 2 : box.top;
  std::lock_guard guard(gdi::Lock());
  for (std::u16string_view line : lines) {
    int width = TextWidth(canvas, line);
    int x = align == Align::left     ? box.left
            : align == Align::center ? box.left + (box.right - box.left - width) / 2
                                     : box.right - width;
    gdi::RenderTextLine(canvas.target, x, y, canvas.font, line, color, box);
    y += height;
  }
}

}  // namespace vt::wm
