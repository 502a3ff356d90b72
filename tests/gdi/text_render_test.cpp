// Text as it reaches the pixels: inside its rectangle, moved by its
// alignment, heavier in bold, blended in the text colour, and never outside
// its clip, whatever the font's size.
#include <algorithm>
#include <functional>
#include <string>

#include "gdi/internal.h"  // the renderer's font files
#include "device_fixture.h"
#include "vt/draw_log.h"
#include "vt/windows.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 32-bit canvas with a white background.
struct Canvas {
  int width, height;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap;
  HGDIOBJ original;
  Canvas(int w, int h) : width(w), height(h), bitmap(CreateBitmap(w, h, 1, 32, nullptr)) {
    original = SelectObject(dc, bitmap);
    RECT all{0, 0, w, h};
    HBRUSH white = CreateSolidBrush(kWhite);
    FillRect(dc, &all, white);
    DeleteObject(white);
    SetBkMode(dc, TRANSPARENT);
  }
  ~Canvas() {
    SelectObject(dc, original);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  std::vector<uint32_t> pixels() const {
    int w = 0, h = 0;
    std::vector<uint32_t> words;
    vt::ReadBitmapPixels(bitmap, w, h, words);
    return words;
  }
};

// Where the ink is: its bounding box and its weight (the darkness summed).
struct Ink {
  RECT box{INT32_MAX, INT32_MAX, -1, -1};
  int64_t weight = 0;
  bool partial = false;  // some pixel lies between paper and ink
  bool any() const { return box.right >= 0; }
};

Ink InkOf(const Canvas& canvas) {
  Ink ink;
  const std::vector<uint32_t> words = canvas.pixels();
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x) {
      const uint32_t p = words[static_cast<size_t>(y) * canvas.width + x];
      const int darkness = 255 - static_cast<int>(p & 0xFF);
      if (darkness == 0) continue;
      if (darkness < 255) ink.partial = true;
      ink.weight += darkness;
      ink.box.left = std::min<LONG>(ink.box.left, x);
      ink.box.top = std::min<LONG>(ink.box.top, y);
      ink.box.right = std::max<LONG>(ink.box.right, x + 1);
      ink.box.bottom = std::max<LONG>(ink.box.bottom, y + 1);
    }
  return ink;
}

bool Within(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

struct Font {
  HFONT handle;
  explicit Font(LONG height, LONG weight = FW_NORMAL) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::char_traits<char16_t>::copy(lf.lfFaceName, u"Tahoma", 7);
    handle = CreateFontIndirectW(&lf);
  }
  ~Font() { DeleteObject(handle); }
};

class TextRenderTest : public vt::test::DeviceTest {};

Ink Draw(const char16_t* text, LONG height, LONG weight, RECT rect, UINT format, COLORREF color = RGB(0, 0, 0)) {
  Canvas canvas(200, 80);
  Font font(height, weight);
  HGDIOBJ old = SelectObject(canvas.dc, font.handle);
  SetTextColor(canvas.dc, color);
  DrawTextW(canvas.dc, text, -1, &rect, format);
  SelectObject(canvas.dc, old);
  return InkOf(canvas);
}

TEST_F(TextRenderTest, InkStaysInsideTheRectangleAndFollowsTheAlignment) {
  const RECT rect{20, 10, 180, 60};
  struct Case {
    UINT format;
    const char* name;
  };
  const Case cases[] = {
      {DT_LEFT | DT_TOP | DT_SINGLELINE, "left top"},
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE, "centre middle"},
      {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, "right bottom"},
  };
  Ink seen[3];
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    seen[i] = Draw(u"Vantalo 416", -11, FW_NORMAL, rect, cases[i].format);
    ASSERT_TRUE(seen[i].any());
    EXPECT_TRUE(Within(seen[i].box, rect));
    EXPECT_TRUE(seen[i].partial);  // anti-aliased edges
  }
  // Left sits at the left edge, right at the right edge, centre between.
  EXPECT_LE(seen[0].box.left, rect.left + 2);
  EXPECT_GE(seen[2].box.right, rect.right - 2);
  const int centre = (seen[1].box.left + seen[1].box.right) / 2;
  EXPECT_NEAR(centre, (rect.left + rect.right) / 2, 3);
  // Top, middle and bottom move the ink down the rectangle.
  EXPECT_LT(seen[0].box.top, seen[1].box.top);
  EXPECT_LT(seen[1].box.top, seen[2].box.top);
  EXPECT_GE(seen[2].box.bottom, rect.bottom - 4);
  EXPECT_NEAR((seen[1].box.top + seen[1].box.bottom) / 2, (rect.top + rect.bottom) / 2, 3);
}

TEST_F(TextRenderTest, BoldIsHeavierAndHeightsScaleTheInk) {
  const RECT rect{0, 0, 200, 80};
  const Ink regular = Draw(u"Today", -11, FW_NORMAL, rect, DT_SINGLELINE);
  const Ink bold = Draw(u"Today", -11, FW_BOLD, rect, DT_SINGLELINE);
  const Ink semibold = Draw(u"Today", -11, FW_SEMIBOLD, rect, DT_SINGLELINE);
  EXPECT_GT(bold.weight, regular.weight * 5 / 4);
  EXPECT_EQ(semibold.weight, bold.weight);  // 600 already takes the bold face
  const Ink large = Draw(u"Today", -22, FW_NORMAL, rect, DT_SINGLELINE);
  const int small = regular.box.bottom - regular.box.top, tall = large.box.bottom - large.box.top;
  EXPECT_NEAR(tall, 2 * small, 3) << small << " and " << tall;
}

TEST_F(TextRenderTest, GlyphsBlendInTheTextColour) {
  Canvas canvas(60, 20);
  Font font(-11);
  SelectObject(canvas.dc, font.handle);
  SetTextColor(canvas.dc, RGB(255, 0, 0));
  RECT rect{0, 0, 60, 20};
  DrawTextW(canvas.dc, u"Red", -1, &rect, DT_SINGLELINE);
  int solid = 0, blended = 0;
  for (uint32_t p : canvas.pixels()) {
    const int r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
    EXPECT_EQ(r, 255);  // red over white keeps full red
    EXPECT_EQ(g, b);
    if (g == 0) ++solid;
    else if (g < 255) ++blended;
  }
  EXPECT_GT(solid, 0);
  EXPECT_GT(blended, 0);
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
}

TEST_F(TextRenderTest, NothingIsDrawnOutsideTheClip) {
  struct Case {
    const char16_t* text;
    LONG height;
    RECT rect;
    UINT format;
  };
  // Right-aligned, most of a long line lies left of its box: only what shows is rendered.
  const std::u16string longLine(2000, u'\u2588');
  const Case cases[] = {
      // text                                  height   rect                  format
      {u"a line far too long for its box", -11, {30, 20, 70, 40}, DT_SINGLELINE},
      {u"Jg", -30, {30, 20, 70, 32}, DT_SINGLELINE | DT_VCENTER},    // taller than its box
      {u"right", -11, {30, 20, 50, 40}, DT_SINGLELINE | DT_RIGHT},  // starts left of the box
      {u"words that wrap onto many lines", -11, {30, 20, 80, 45}, DT_WORDBREAK},
      {u"\u2588", -3000, {30, 20, 90, 60}, DT_SINGLELINE | DT_VCENTER},  // beyond the glyph cache
      {u"\u2588", 4000, {30, 20, 90, 60}, DT_SINGLELINE | DT_CENTER | DT_VCENTER},
      {longLine.c_str(), -3000, {30, 20, 90, 60}, DT_SINGLELINE | DT_RIGHT | DT_VCENTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vt::ToUtf8(std::u16string(c.text).substr(0, 40)));
    const Ink ink = Draw(c.text, c.height, FW_NORMAL, c.rect, c.format);
    ASSERT_TRUE(ink.any());
    EXPECT_TRUE(Within(ink.box, c.rect)) << ink.box.left << "," << ink.box.top << "," << ink.box.right << ","
                                         << ink.box.bottom;
  }
  // A rectangle that leaves the bitmap draws only what lies on it.
  const Ink edge = Draw(u"edge of the bitmap", -11, FW_NORMAL, RECT{150, 70, 400, 200}, DT_SINGLELINE);
  EXPECT_TRUE(Within(edge.box, RECT{150, 70, 200, 80}));
}

TEST_F(TextRenderTest, WordBreakStacksLinesAtTheLineHeight) {
  Canvas canvas(200, 80);
  Font font(-11);
  SelectObject(canvas.dc, font.handle);
  TEXTMETRICW tm{};
  GetTextMetricsW(canvas.dc, &tm);
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  const Ink one = Draw(u"HHH HHH", -11, FW_NORMAL, RECT{0, 0, 200, 80}, DT_WORDBREAK);
  const Ink two = Draw(u"HHH HHH", -11, FW_NORMAL, RECT{0, 0, 30, 80}, DT_WORDBREAK);
  EXPECT_EQ(two.box.bottom - one.box.bottom, tm.tmHeight);
  EXPECT_LT(two.box.right, one.box.right);
}

SIZE Extent(const char16_t* text, LONG height, LONG weight = FW_NORMAL) {
  Canvas canvas(10, 10);
  Font font(height, weight);
  HGDIOBJ old = SelectObject(canvas.dc, font.handle);
  SIZE size{};
  GetTextExtentPoint32W(canvas.dc, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &size);
  SelectObject(canvas.dc, old);
  return size;
}

// The ink of each character drawn alone: boxes for missing glyphs all look alike.
std::vector<int64_t> InkOfEach(std::u16string_view text) {
  std::vector<int64_t> weights;
  for (char16_t c : text) {
    const char16_t one[] = {c, 0};
    weights.push_back(Draw(one, -12, FW_NORMAL, RECT{0, 0, 200, 80}, DT_SINGLELINE).weight);
  }
  return weights;
}

bool AllAlike(const std::vector<int64_t>& weights) {
  return std::adjacent_find(weights.begin(), weights.end(), std::not_equal_to<>()) == weights.end();
}

// Chinese, Japanese and Korean come from the fallback face at its own full
// width (an ideograph as wide as the font's em); measuring, wrapping and
// drawing all take it.
TEST_F(TextRenderTest, CharactersTheMainFaceLacksComeFromTheFallbackFace) {
  const char16_t* samples[] = {u"\u65E5\u672C\u8A9E", u"\u3072\u3089\u30AB\u30BF", u"\u7B80\u4F53\u4E2D\u6587",
                               u"\uD55C\uAD6D\uC5B4"};
  for (const char16_t* text : samples) {
    const std::u16string_view view(text);
    SCOPED_TRACE(vt::ToUtf8(std::u16string(view)));
    EXPECT_EQ(Extent(text, -12).cx, 12 * static_cast<LONG>(view.size()));
    EXPECT_EQ(Extent(text, -24).cx, 24 * static_cast<LONG>(view.size()));
    EXPECT_FALSE(AllAlike(InkOfEach(view)));
    const Ink ink = Draw(text, -12, FW_NORMAL, RECT{10, 10, 200, 80}, DT_SINGLELINE);
    ASSERT_TRUE(ink.any());
    EXPECT_LE(ink.box.right, 10 + Extent(text, -12).cx);
    EXPECT_GT(Draw(text, -12, FW_BOLD, RECT{10, 10, 200, 80}, DT_SINGLELINE).weight, ink.weight * 5 / 4);
    EXPECT_GT(Extent(text, -12, FW_BOLD).cx, Extent(text, -12).cx);
  }
  // Latin text keeps the main face; a mixed line adds both.
  EXPECT_EQ(Extent(u"Omap \u65E5", -12).cx, Extent(u"Omap ", -12).cx + 12);
  // 24 + a blank + 12 does not fit in 30: the last word goes on a line of its own.
  const Ink one = Draw(u"\u65E5\u672C \u8A9E", -12, FW_NORMAL, RECT{0, 0, 200, 80}, DT_WORDBREAK);
  const Ink two = Draw(u"\u65E5\u672C \u8A9E", -12, FW_NORMAL, RECT{0, 0, 30, 80}, DT_WORDBREAK);
  EXPECT_GT(two.box.bottom, one.box.bottom + 8);
}

TEST_F(TextRenderTest, WithoutTheFallbackFileSuchCharactersAreBoxes) {
  vt::gdi::FontFiles files = vt::gdi::DefaultFontFiles();
  const SIZE latin = Extent(u"Omap", -12);
  files.fallback = "/nonexistent/fallback.ttf";
  vt::gdi::UseFontFiles(files);
  const std::u16string_view text = u"\u65E5\u672C\u8A9E\uD55C";
  const std::vector<int64_t> boxes = InkOfEach(text);
  EXPECT_GT(boxes.front(), 0);
  EXPECT_TRUE(AllAlike(boxes));
  EXPECT_GT(Extent(u"\u65E5", -12).cx, 0);
  EXPECT_EQ(Extent(u"Omap", -12).cx, latin.cx);
  vt::gdi::UseFontFiles(vt::gdi::DefaultFontFiles());
  EXPECT_FALSE(AllAlike(InkOfEach(text)));
}

}  // namespace
