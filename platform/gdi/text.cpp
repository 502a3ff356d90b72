// Text: metrics, extents, DrawTextW's layout, and the draw-text observer.
#include <algorithm>
#include <string>

#include "gdi/internal.h"
#include "vt/device.h"
#include "vt/draw_log.h"

using namespace vt::gdi;

namespace {

// The process-wide draw-text observer; none at start.
vt::DrawTextObserver& Observer() {
  static vt::DrawTextObserver observer;
  return observer;
}

// Tabs expand to this many average character widths (DT_EXPANDTABS).
constexpr int kTabChars = 8;

// Adds up the advance of each UTF-16 unit by itself, without kerning. The sum is 64-bit so that a
// long text cannot overflow it; callers cut it to LONG at the end.
int64_t Width(const LOGFONTW& font, std::u16string_view text) {
  int64_t width = 0;
  for (char16_t c : text) width += CharAdvance(font, c);
  return width;
}

// "&x" shows x (underlined on the device), "&&" shows one "&".
std::u16string WithoutPrefixes(std::u16string_view text) {
  std::u16string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Skipping the "&" pushes whatever follows it, even another "&": "&&&x" gives "&x". A lone "&"
    // at the very end has nothing to mark and is dropped.
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    else if (text[i] == u'&') continue;
    shown.push_back(text[i]);
  }
  return shown;
}

// The text is a view into the string given to Layout, so that string must outlive the lines.
struct Line {
  std::u16string_view text;
  int64_t width;
};

// Breaks one paragraph at blanks so that lines fit width; a word wider than
// width keeps a line of its own and is clipped.
void WrapParagraph(const LOGFONTW& font, std::u16string_view text, int64_t width, std::vector<Line>& lines) {
  size_t start = 0;
  while (true) {
    // Greedy: runs on until a character no longer fits, then goes back to the last blank. With
    // characters 1 wide and a width of 5, "abc de fg" stops at the "e", gives "abc" of width 3,
    // and starts again at "de fg", which fits whole.
    size_t end = start, lastBreak = std::u16string_view::npos;
    int64_t lineWidth = 0, widthAtBreak = 0;
    while (end < text.size()) {
      int64_t advance = CharAdvance(font, text[end]);
      // A blank never forces a break itself, so trailing blanks may hang past the width. The width
      // kept here leaves out this blank but includes earlier ones of the same run.
      if (text[end] == u' ') {
        lastBreak = end;
        widthAtBreak = lineWidth;
      } else if (lineWidth + advance > width && lastBreak != std::u16string_view::npos) {
        break;
      }
      lineWidth += advance;
      ++end;
    }
    if (end >= text.size()) {
      lines.push_back(Line{text.substr(start), lineWidth});
      return;
    }
    // The blanks broken at belong to neither line, and skipping them moves start on, so each pass
    // shortens the text and the loop ends.
    lines.push_back(Line{text.substr(start, lastBreak - start), widthAtBreak});
    start = lastBreak;
    while (start < text.size() && text[start] == u' ') ++start;
    if (start >= text.size()) return;
    text = text.substr(start);
    start = 0;
  }
}

std::vector<Line> Layout(const LOGFONTW& font, std::u16string_view text, UINT format, int64_t width) {
  std::vector<Line> lines;
  // Line break characters stay in the text here and are measured like other characters.
  if (format & DT_SINGLELINE) {
    lines.push_back(Line{text, Width(font, text)});
    return lines;
  }
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(u"\r\n", start);
    std::u16string_view paragraph = text.substr(start, end == std::u16string_view::npos ? end : end - start);
    if (format & DT_WORDBREAK)
      WrapParagraph(font, paragraph, width, lines);
    else
      lines.push_back(Line{paragraph, Width(font, paragraph)});
    if (end == std::u16string_view::npos) break;
    // CR LF counts as one break, a lone CR or LF as one too: "a\r\n\r\nb" gives "a", an empty line
    // and "b".
    start = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
    if (start == text.size()) break;  // a final line break opens no empty line
  }
  return lines;
}

LONG Cut(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void Notify(vt::DrawTextRecord record) {
  vt::DrawTextObserver& observer = Observer();
  if (!observer) return;
  try {
    observer(record);
  } catch (...) {
    // An observer's failure must not become a drawing failure.
  }
}

// Measuring and drawing share the same layout, so a rectangle from DT_CALCRECT matches what is
// drawn later with the same font and flags. The measuring path returns before anything is drawn or
// the observer is told.
int DrawTextLocked(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  Target target;
  if (!TargetOf(dc, target)) return 0;
  if (!rect || (!text && count != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DcObject* context = Get<DcObject>(dc);
  std::u16string_view given;
  // A negative count means the text ends at its NUL; null text gets this far only with a count of
  // 0 and stays empty.
  if (text) given = count < 0 ? std::u16string_view(text) : std::u16string_view(text, static_cast<size_t>(count));
  std::u16string shown = (format & DT_NOPREFIX) ? std::u16string(given) : WithoutPrefixes(given);
  // Each tab becomes eight blanks wherever it stands, not a jump to the next column, and word
  // wrapping may break at them.
  if (format & DT_EXPANDTABS) {
    std::u16string expanded;
    for (char16_t c : shown) {
      if (c == u'\t') expanded.append(kTabChars, u' ');
      else expanded.push_back(c);
    }
    shown = std::move(expanded);
  }
  LOGFONTW font = FontOf(*context);
  FontMetrics metrics = MeasureFont(font);
  int64_t rectWidth = int64_t{rect->right} - rect->left;
  std::vector<Line> lines = Layout(font, shown, format, rectWidth);
  // Layout gives even an empty string one line. Only text that was empty as given counts as no
  // lines; a lone "&" still takes one line's height.
  if (given.empty()) lines.clear();
  int64_t lineHeight = metrics.height;
  int64_t total = lineHeight * static_cast<int64_t>(lines.size());

  // Only right and bottom change. Wrapping used the width passed in, so the caller must set right
  // beforehand. Three lines of 14 from top 10 give bottom 52.
  if (format & DT_CALCRECT) {
    int64_t widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    rect->right = Cut(rect->left + widest);
    rect->bottom = Cut(rect->top + total);
    return static_cast<int>(std::min<int64_t>(total, INT32_MAX));
  }
  if (lines.empty()) return 0;

  int64_t y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = rect->top + (int64_t{rect->bottom} - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - lineHeight;
  }
  int64_t firstTop = y;
  RECT clip = (format & DT_NOCLIP) ? RECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX} : *rect;
  // Lines wholly below the clip are not walked.
  for (const Line& line : lines) {
    // y is in the context's coordinates and the target's clip in the surface's, hence the origin
    // added for the second test.
    if (y >= clip.bottom || y + target.origin.y >= target.clip.bottom) break;
    int64_t x = rect->left;
    if (format & DT_CENTER) x = rect->left + (rectWidth - line.width) / 2;
    else if (format & DT_RIGHT) x = rect->right - line.width;
    // A line above the clip is not drawn, but y must still advance past it.
    if (y + lineHeight > clip.top) {
      // The background goes down before the glyphs and spans just the line's own width, not the
      // whole rectangle.
      if (context->bkMode == OPAQUE) {
        Target view = target;
        RECT box{Cut(x), Cut(y), Cut(x + line.width), Cut(y + lineHeight)};
        Fill(view, Intersect(box, clip), context->bkColor);
      }
      RenderTextLine(target, Cut(x), Cut(y), font, line.text, context->textColor, clip);
    }
    y += lineHeight;
  }

  vt::DrawTextRecord record;
  // The observer gets the text as the caller passed it, with its "&" marks, tabs and line breaks.
  record.text = std::u16string(given);
  record.rect = *rect;
  record.format = format;
  record.fontHeight = font.lfHeight;
  record.fontWeight = font.lfWeight;
  // A face name may fill the whole array without a NUL, so the search stops at LF_FACESIZE.
  record.fontFace = std::u16string(font.lfFaceName, std::find(font.lfFaceName, font.lfFaceName + LF_FACESIZE, u'\0'));
  record.color = context->textColor;
  record.toScreen = context->kind == DcKind::Surface;
  Notify(std::move(record));

  // For these two the result runs from the rectangle's top to the text's bottom: the centred line
  // above, at 13 and 14 high, returns 27.
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
    return static_cast<int>(std::clamp<int64_t>(firstTop - rect->top + lineHeight, INT32_MIN, INT32_MAX));
  return static_cast<int>(std::min<int64_t>(total, INT32_MAX));
}

}  // namespace

extern "C" {

BOOL GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    DcObject* context = GetChecked<DcObject>(dc);
    if (!context) return FALSE;
    if (!metrics) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    LOGFONTW font = FontOf(*context);
    FontMetrics m = MeasureFont(font);
    TEXTMETRICW tm{};
    tm.tmHeight = m.height;
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmInternalLeading = m.internalLeading;
    tm.tmExternalLeading = m.externalLeading;
    tm.tmAveCharWidth = m.aveCharWidth;
    tm.tmMaxCharWidth = m.maxCharWidth;
    // A weight of 0 means "don't care" and is reported as normal.
    tm.tmWeight = font.lfWeight ? font.lfWeight : FW_NORMAL;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = vt::Profile().dpi;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = font.lfItalic;
    tm.tmUnderlined = font.lfUnderline;
    tm.tmStruckOut = font.lfStrikeOut;
    // Outline fonts; TMPF_FIXED_PITCH set means variable pitch.
    BYTE family = (font.lfPitchAndFamily & 0xF0) ? (font.lfPitchAndFamily & 0xF0) : FF_SWISS;
    BYTE pitch = (font.lfPitchAndFamily & 0x03) == FIXED_PITCH ? 0 : TMPF_FIXED_PITCH;
    tm.tmPitchAndFamily = static_cast<BYTE>(family | pitch | TMPF_VECTOR | TMPF_TRUETYPE);
    tm.tmCharSet = font.lfCharSet;
    *metrics = tm;
    return TRUE;
  });
}

// Measures the text as one line exactly as given: "&", tabs and line breaks get no special
// handling, unlike in DrawTextW. Empty text has width 0 but still a full line's height.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    DcObject* context = GetChecked<DcObject>(dc);
    if (!context) return FALSE;
    // A negative count is an error here, not a request to look for the NUL.
    if (!size || count < 0 || (!text && count > 0)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    LOGFONTW font = FontOf(*context);
    std::u16string_view view = text ? std::u16string_view(text, static_cast<size_t>(count)) : std::u16string_view();
    size->cx = Cut(Width(font, view));
    size->cy = MeasureFont(font).height;
    return TRUE;
  });
}

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  return Guarded<int>(0, [&] { return DrawTextLocked(dc, text, count, rect, format); });
}

}  // extern "C"

namespace vt {

// Replaces the previous observer; passing an empty one turns the notices off, since Notify returns
// early then.
void SetDrawTextObserver(DrawTextObserver observer) {
  std::lock_guard guard(Lock());
  Observer() = std::move(observer);
}

}  // namespace vt
