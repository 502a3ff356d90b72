// Text: metrics, extents, DrawTextW's layout and return values, its pixels,
// and the draw-text observer.
#include <algorithm>
#include <string>
#include <vector>

#include "canvas.h"
#include "device_fixture.h"
#include "vt/draw_log.h"
#include "vt/windows.h"

namespace {

using vt::test::Canvas;

class GdiTextTest : public vt::test::DeviceTest {
 protected:
  void TearDown() override {
    vt::SetDrawTextObserver({});
    DeviceTest::TearDown();
  }
};

HFONT MakeFont(LONG height, LONG weight = FW_NORMAL, std::u16string face = u"Tahoma") {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  return CreateFontIndirectW(&lf);
}

TEST_F(GdiTextTest, MetricsFollowTheFontHeight) {
  Canvas canvas(1, 1);
  struct Case {
    LONG lfHeight;
    LONG tmHeight;  // < 0: character height plus internal leading; > 0: the cell itself
  };
  // DejaVu Sans: ascent 0.928 and descent 0.236 of the em, each rounded.
  const Case cases[] = {{-11, 13}, {-22, 25}, {48, 48}, {16, 16}, {0, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lfHeight);
    HFONT font = MakeFont(c.lfHeight);
    HGDIOBJ old = SelectObject(canvas.dc, font);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(canvas.dc, &tm));
    EXPECT_EQ(tm.tmHeight, c.tmHeight);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    if (c.lfHeight < 0) {
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.lfHeight);
    }
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    // A variable-pitch outline font says so with TMPF_FIXED_PITCH set.
    EXPECT_EQ(tm.tmPitchAndFamily & (TMPF_FIXED_PITCH | TMPF_TRUETYPE), TMPF_FIXED_PITCH | TMPF_TRUETYPE);
    // An extent is the sum of the characters' advances (no kerning), as tall as the cell.
    SIZE size{}, one{};
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, u"abcd", 4, &size));
    LONG sum = 0;
    for (const char16_t* c = u"abcd"; *c; ++c) {
      ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, c, 1, &one));
      sum += one.cx;
    }
    EXPECT_EQ(size.cx, sum);
    EXPECT_GT(size.cx, 0);
    EXPECT_EQ(size.cy, tm.tmHeight);
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, u"x", 1, &one));
    EXPECT_EQ(one.cx, tm.tmAveCharWidth);  // the average width is that of the lower-case x
    SelectObject(canvas.dc, old);
    DeleteObject(font);
  }
  SIZE size{-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32W(canvas.dc, nullptr, 0, &size));
  EXPECT_EQ(size.cx, 0);
  EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc, u"ab", -1, &size));
  EXPECT_FALSE(GetTextMetricsW(canvas.dc, nullptr));
}

TEST_F(GdiTextTest, BoldIsWider) {
  Canvas canvas(1, 1);
  TEXTMETRICW normal{}, bold{};
  HFONT a = MakeFont(48, FW_NORMAL), b = MakeFont(48, FW_BOLD);
  SelectObject(canvas.dc, a);
  GetTextMetricsW(canvas.dc, &normal);
  SelectObject(canvas.dc, b);
  GetTextMetricsW(canvas.dc, &bold);
  EXPECT_GT(bold.tmAveCharWidth, normal.tmAveCharWidth);
  EXPECT_EQ(bold.tmWeight, FW_BOLD);
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(a);
  DeleteObject(b);
}

// With Tahoma -11 a line is 13 pixels high; widths are those of the real glyphs.
TEST_F(GdiTextTest, LayoutMeasuresLinesAndWraps) {
  Canvas canvas(1, 1);
  HFONT font = MakeFont(-11);
  SelectObject(canvas.dc, font);
  auto width = [&](const char16_t* text) {
    SIZE size{};
    GetTextExtentPoint32W(canvas.dc, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &size);
    return size.cx;
  };
  const LONG pair = width(u"aaa bbb"), word = width(u"abcdefghij"), three = width(u"three");
  const LONG widestWord = std::max({width(u"aaa"), width(u"bbb"), width(u"ccc")});
  struct Case {
    const char16_t* text;
    UINT format;
    RECT rect;
    int result;
    RECT calculated;
  };
  const UINT calc = DT_CALCRECT;
  const Case cases[] = {
      // text                    format                              rect              result  calculated
      {u"abc", calc | DT_SINGLELINE, {10, 20, 100, 100}, 13, {10, 20, 10 + width(u"abc"), 33}},
      {u"aaa bbb ccc", calc | DT_WORDBREAK, {0, 0, pair, 0}, 26, {0, 0, pair, 26}},
      {u"aaa bbb ccc", calc | DT_WORDBREAK, {0, 0, widestWord, 0}, 39, {0, 0, widestWord, 39}},
      {u"abcdefghij xy", calc | DT_WORDBREAK, {0, 0, 20, 0}, 26, {0, 0, word, 26}},  // a long word widens
      {u"one\ntwo\r\nthree", calc, {0, 0, 1, 1}, 39, {0, 0, three, 39}},
      {u"one\n", calc, {0, 0, 1, 1}, 13, {0, 0, width(u"one"), 13}},
      {u"&File", calc | DT_SINGLELINE, {0, 0, 0, 0}, 13, {0, 0, width(u"File"), 13}},
      {u"&File", calc | DT_SINGLELINE | DT_NOPREFIX, {0, 0, 0, 0}, 13, {0, 0, width(u"&File"), 13}},
      {u"a&&b", calc | DT_SINGLELINE, {0, 0, 0, 0}, 13, {0, 0, width(u"a&b"), 13}},
      {u"", calc | DT_SINGLELINE, {5, 5, 9, 9}, 0, {5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vt::ToUtf8(c.text));
    RECT rect = c.rect;
    EXPECT_EQ(DrawTextW(canvas.dc, c.text, -1, &rect, c.format), c.result);
    EXPECT_EQ(rect.left, c.calculated.left);
    EXPECT_EQ(rect.top, c.calculated.top);
    EXPECT_EQ(rect.right, c.calculated.right);
    EXPECT_EQ(rect.bottom, c.calculated.bottom);
  }
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

// The stand-in face is set about as narrow as Tahoma, for which the device's
// layouts were made: a to z average 0.42 to 0.52 of the character height, and
// "Call Times (Outgoing)" fits beside the mark of its 90-unit check box.
TEST_F(GdiTextTest, TheStandInIsAboutAsNarrowAsTahoma) {
  Canvas canvas(1, 1);
  for (LONG height : {-11, -22}) {
    SCOPED_TRACE(height);
    HFONT font = MakeFont(height);
    SelectObject(canvas.dc, font);
    SIZE letters{};
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, u"abcdefghijklmnopqrstuvwxyz", 26, &letters));
    const double average = letters.cx / 26.0 / -height;
    EXPECT_GE(average, 0.42);
    EXPECT_LE(average, 0.52);
    SIZE caption{};
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, u"Call Times (Outgoing)", 21, &caption));
    EXPECT_LE(caption.cx, (135 - 13 - 4) * -height / 11);  // 135 pixels less the mark and its gap at 96 dpi
    SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
  }
}

// Measuring and drawing agree to the pixel: a line drawn whole equals its
// characters drawn one by one at the offsets the extents give, and a wrapped
// text inks nothing right of the width DT_CALCRECT reports.
TEST_F(GdiTextTest, DrawingPutsEveryCharacterWhereMeasuringDoes) {
  struct Case {
    LONG height;
    LONG weight;
  };
  const std::u16string text = u"Call Times (Outgoing) 416MHz";
  for (Case c : {Case{-11, FW_NORMAL}, Case{-11, FW_SEMIBOLD}, Case{-22, FW_NORMAL}, Case{48, FW_BOLD}}) {
    SCOPED_TRACE(testing::Message() << c.height << " " << c.weight);
    Canvas whole(700, 60, 32), pieces(700, 60, 32);
    HFONT font = MakeFont(c.height, c.weight);
    for (Canvas* canvas : {&whole, &pieces}) {
      canvas->fill(0);
      SelectObject(canvas->dc, font);
      SetBkMode(canvas->dc, TRANSPARENT);
      SetTextColor(canvas->dc, 0xFFFFFF);
    }
    RECT line{3, 2, 700, 60};
    DrawTextW(whole.dc, text.c_str(), -1, &line, DT_SINGLELINE | DT_NOCLIP);
    for (size_t i = 0; i < text.size(); ++i) {
      SIZE before{};
      ASSERT_TRUE(GetTextExtentPoint32W(pieces.dc, text.c_str(), static_cast<int>(i), &before));
      RECT at{3 + before.cx, 2, 700, 60};
      DrawTextW(pieces.dc, &text[i], 1, &at, DT_SINGLELINE | DT_NOCLIP);
    }
    EXPECT_TRUE(whole.rows() == pieces.rows());

    RECT wrapped{0, 0, 90 * -std::min(c.height, LONG{-11}) / 11, 0};
    DrawTextW(whole.dc, text.c_str(), -1, &wrapped, DT_WORDBREAK | DT_CALCRECT);
    whole.fill(0);
    RECT drawn{0, 0, wrapped.right, 60};
    DrawTextW(whole.dc, text.c_str(), -1, &drawn, DT_WORDBREAK | DT_NOCLIP);
    int rightmost = -1;
    auto rows = whole.rows();
    for (const auto& row : rows)
      for (int x = 0; x < static_cast<int>(row.size()); ++x)
        if (row[x] != 0) rightmost = std::max(rightmost, x);
    EXPECT_GE(rightmost, 0);
    EXPECT_LT(rightmost, wrapped.right);
    for (Canvas* canvas : {&whole, &pieces}) SelectObject(canvas->dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
  }
}

TEST_F(GdiTextTest, VerticalAlignmentActsOnlyOnASingleLine) {
  Canvas canvas(100, 40);
  HFONT font = MakeFont(-11);
  SelectObject(canvas.dc, font);
  struct Case {
    UINT format;
    RECT rect;
    int result;  // the offset from the top to the text's bottom with DT_VCENTER / DT_BOTTOM on one line
  };
  const Case cases[] = {
      {DT_SINGLELINE | DT_VCENTER, {0, 0, 100, 33}, 23},
      {DT_SINGLELINE | DT_BOTTOM, {0, 0, 100, 40}, 40},
      {DT_VCENTER, {0, 0, 100, 33}, 13},  // no single line: the text stays at the top
      {DT_SINGLELINE, {0, 0, 100, 33}, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    RECT rect = c.rect;
    EXPECT_EQ(DrawTextW(canvas.dc, u"Today", -1, &rect, c.format), c.result);
  }
  RECT rect{0, 0, 10, 10};
  EXPECT_EQ(DrawTextW(canvas.dc, nullptr, 3, &rect, 0), 0);
  EXPECT_EQ(DrawTextW(canvas.dc, u"x", 1, nullptr, 0), 0);
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

// Pixels a text draws: in its rectangle only, placed by its alignment, with
// the background box only in OPAQUE mode.
TEST_F(GdiTextTest, DrawnPixelsStayInTheRectangleAndFollowTheAlignment) {
  Canvas canvas(60, 30);
  HFONT font = MakeFont(-11);
  SelectObject(canvas.dc, font);
  const COLORREF bg = 0x00FF00, fg = 0xFFFFFF;
  SetTextColor(canvas.dc, fg);
  SetBkColor(canvas.dc, bg);
  auto columnsOf = [&](COLORREF colour, int& first, int& last, int& outside, const RECT& r) {
    first = INT32_MAX;
    last = -1;
    outside = 0;
    auto rows = canvas.rows();
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 60; ++x)
        if (rows[y][x] == colour) {
          bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
          if (!in) ++outside;
          first = std::min(first, x);
          last = std::max(last, x);
        }
  };
  SIZE ab{};
  GetTextExtentPoint32W(canvas.dc, u"ab", 2, &ab);
  ASSERT_GT(ab.cx, 0);
  ASSERT_LT(ab.cx, 30);
  struct Case {
    UINT format;
    int firstColumn;  // where the background box of "ab" starts
  };
  for (Case c : {Case{DT_LEFT, 10}, Case{DT_CENTER, 10 + (30 - ab.cx) / 2}, Case{DT_RIGHT, 40 - ab.cx}}) {
    SCOPED_TRACE(c.format);
    canvas.fill(0);
    RECT rect{10, 5, 40, 25};
    DrawTextW(canvas.dc, u"ab", -1, &rect, c.format | DT_SINGLELINE);
    int first, last, outside;
    columnsOf(bg, first, last, outside, rect);
    EXPECT_EQ(first, c.firstColumn);
    EXPECT_EQ(last, c.firstColumn + ab.cx - 1);
    EXPECT_EQ(outside, 0);
    columnsOf(fg, first, last, outside, rect);
    EXPECT_GE(first, c.firstColumn);
    EXPECT_LE(last, c.firstColumn + ab.cx - 1);
  }
  // A long text is clipped to its rectangle; transparent mode paints no box.
  canvas.fill(0);
  SetBkMode(canvas.dc, TRANSPARENT);
  RECT small{5, 5, 20, 12};
  DrawTextW(canvas.dc, u"a very long line of text", -1, &small, DT_SINGLELINE);
  int first, last, outside;
  columnsOf(fg, first, last, outside, small);
  EXPECT_EQ(outside, 0);
  EXPECT_GE(last, first);  // something was drawn
  columnsOf(bg, first, last, outside, small);
  EXPECT_EQ(last, -1);
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST_F(GdiTextTest, ObserverRecordsEveryDrawnText) {
  std::vector<vt::DrawTextRecord> seen;
  vt::SetDrawTextObserver([&](const vt::DrawTextRecord& r) { seen.push_back(r); });
  Canvas canvas(240, 100);
  HFONT font = MakeFont(-11, FW_SEMIBOLD);
  SelectObject(canvas.dc, font);
  SetTextColor(canvas.dc, RGB(0, 88, 152));
  RECT rect{8, 0, 232, 23};
  EXPECT_GT(DrawTextW(canvas.dc, u"Today : Vantalo", -1, &rect, DT_VCENTER), 0);
  RECT part{0, 60, 240, 100};
  DrawTextW(canvas.dc, u"07:05.09 and more", 8, &part, DT_CENTER | DT_SINGLELINE);
  RECT measure{0, 0, 0, 0};
  DrawTextW(canvas.dc, u"not drawn", -1, &measure, DT_CALCRECT);  // measuring draws nothing
  HDC screen = GetDC(nullptr);
  SelectObject(screen, GetStockObject(SYSTEM_FONT));
  RECT onScreen{0, 0, 240, 20};
  DrawTextW(screen, u"&Menu", -1, &onScreen, DT_SINGLELINE);
  ReleaseDC(nullptr, screen);

  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].text, u"Today : Vantalo");
  EXPECT_EQ(seen[0].rect.left, 8);
  EXPECT_EQ(seen[0].rect.bottom, 23);
  EXPECT_EQ(seen[0].format, DT_VCENTER);
  EXPECT_EQ(seen[0].fontHeight, -11);
  EXPECT_EQ(seen[0].fontWeight, FW_SEMIBOLD);
  EXPECT_EQ(seen[0].fontFace, u"Tahoma");
  EXPECT_EQ(seen[0].color, RGB(0, 88, 152));
  EXPECT_FALSE(seen[0].toScreen);
  EXPECT_EQ(seen[1].text, u"07:05.09");
  EXPECT_EQ(seen[1].rect.top, 60);
  EXPECT_EQ(seen[2].text, u"&Menu");  // as passed, prefix and all
  EXPECT_EQ(seen[2].fontHeight, -12);
  EXPECT_TRUE(seen[2].toScreen);

  // An observer that throws costs the drawing nothing.
  vt::SetDrawTextObserver([](const vt::DrawTextRecord&) { throw 1; });
  RECT again{0, 0, 100, 20};
  EXPECT_EQ(DrawTextW(canvas.dc, u"x", -1, &again, DT_SINGLELINE), 13);
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

}  // namespace
