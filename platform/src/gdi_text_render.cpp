// The text renderer: font metrics, advances and glyph drawing. Glyphs are
// drawn as outlined boxes of the character cell; these three functions are all
// that real font rendering has to replace.
#include <algorithm>
#include <cstdlib>

#include "gdi_internal.h"

namespace vt::gdi {
namespace {

// Heights beyond this are taken as this: a font cannot ask for a cell larger
// than any screen the device has.
constexpr int kMaxFontHeight = 4096;
// lfHeight 0 asks for the default size: the system font's character height at 96 dpi.
constexpr int kDefaultCharHeight = 12;

}  // namespace

FontMetrics MeasureFont(const LOGFONTW& font) {
  // lfHeight < 0 gives the character height, > 0 the cell height; the cell
  // adds a fifth of the character height as internal leading (Tahoma 8 at
  // 96 dpi: character 11, cell 13).
  int64_t requested = font.lfHeight;
  int charHeight, cell;
  if (requested > 0) {
    cell = static_cast<int>(std::min<int64_t>(requested, kMaxFontHeight));
    charHeight = std::max(1, cell * 5 / 6);
  } else {
    int64_t magnitude = requested < 0 ? -requested : kDefaultCharHeight;
    charHeight = static_cast<int>(std::min<int64_t>(magnitude, kMaxFontHeight));
    cell = std::max(1, (charHeight * 6 + 2) / 5);
  }
  FontMetrics m{};
  m.height = cell;
  m.internalLeading = cell - charHeight;
  m.descent = std::max(1, (cell + 4) / 6);
  m.ascent = cell - m.descent;
  m.externalLeading = 0;
  m.aveCharWidth = std::max(1, (charHeight * 5 + 5) / 11);
  if (font.lfWeight >= FW_SEMIBOLD) m.aveCharWidth += std::max(1, m.aveCharWidth / 8);
  m.maxCharWidth = m.aveCharWidth * 2;
  return m;
}

int CharAdvance(const LOGFONTW& font, char16_t) { return MeasureFont(font).aveCharWidth; }

void RenderTextLine(Target& target, int x, int y, const LOGFONTW& font, std::u16string_view text, COLORREF color,
                    const RECT& clip) {
  FontMetrics m = MeasureFont(font);
  // Draw into a view of the target cut to the text's clip.
  Target view = target;
  RECT clipOnSurface{static_cast<LONG>(std::clamp<int64_t>(int64_t{clip.left} + target.origin.x, INT32_MIN, INT32_MAX)),
                     static_cast<LONG>(std::clamp<int64_t>(int64_t{clip.top} + target.origin.y, INT32_MIN, INT32_MAX)),
                     static_cast<LONG>(std::clamp<int64_t>(int64_t{clip.right} + target.origin.x, INT32_MIN, INT32_MAX)),
                     static_cast<LONG>(std::clamp<int64_t>(int64_t{clip.bottom} + target.origin.y, INT32_MIN, INT32_MAX))};
  view.clip = Intersect(target.clip, clipOnSurface);
  if (IsEmpty(view.clip)) return;
  int64_t pen = x;
  const LONG boxTop = static_cast<LONG>(std::clamp<int64_t>(int64_t{y} + m.internalLeading, INT32_MIN, INT32_MAX));
  const LONG boxBottom = static_cast<LONG>(std::clamp<int64_t>(int64_t{y} + m.ascent, INT32_MIN, INT32_MAX));
  for (char16_t c : text) {
    int advance = CharAdvance(font, c);
    // Past the clip's right edge nothing more can show.
    if (pen + target.origin.x > view.clip.right) break;
    if (c != u' ' && c != u'\t' && advance > 1 && boxBottom > boxTop) {
      LONG l = static_cast<LONG>(pen), r = static_cast<LONG>(pen + advance - 1);
      Fill(view, RECT{l, boxTop, r, boxTop + 1}, color);
      Fill(view, RECT{l, boxBottom - 1, r, boxBottom}, color);
      Fill(view, RECT{l, boxTop, l + 1, boxBottom}, color);
      Fill(view, RECT{r - 1, boxTop, r, boxBottom}, color);
    }
    pen += advance;
  }
}

}  // namespace vt::gdi
