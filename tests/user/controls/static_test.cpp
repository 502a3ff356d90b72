// Text statics: their lines break between words where DrawTextW's word
// breaking would break them.
#include <string>
#include <vector>

#include "vt/draw_log.h"
#include "../wm_fixture.h"

namespace vt::test {
namespace {

class StaticTest : public WmTest {};

int SystemFontWidth(const std::u16string& text) {
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  DeleteDC(dc);
  return size.cx;
}

// The lines DrawTextW lays the text out in, in the system font, at that width.
int WrappedLines(const std::u16string& text, int width) {
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  RECT rect{0, 0, width, 0};
  const int height = DrawTextW(dc, text.c_str(), -1, &rect, DT_WORDBREAK | DT_CALCRECT);
  DeleteDC(dc);
  return height / tm.tmHeight;
}

TEST_F(StaticTest, TextBreaksBetweenWordsLikeDrawText) {
  struct Case {
    DWORD style;
    const char16_t* text;
    int width;
  };
  // Two words and their blank just fit, or just do not.
  const int pair = SystemFontWidth(u"one two");
  const Case cases[] = {
      // style     text                               width
      {SS_CENTER, u"Number excluded from", 54},
      {SS_LEFT, u"one two three four five six", 60},
      {SS_LEFT, u"one two three", pair},
      {SS_LEFT, u"one two three", pair - 1},
      {SS_RIGHT, u"unbreakablewordwiderthanthis x", 40},
      {SS_CENTER, u"Number excluded from\nOutcome", 54},
  };
  int id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    const int lines = WrappedLines(c.text, c.width);
    ASSERT_GT(lines, 1);
    HWND text = Child(u"static", c.style, ++id, c.text, 40, 20, c.width, 200);
    ASSERT_NE(text, nullptr);
    PumpMessages();
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ReadScreenPixels(width, height, pixels);
    RECT r;
    GetWindowRect(text, &r);
    // Rows with ink inside the control, in bands separated by blank rows.
    int bands = 0;
    bool inBand = false;
    for (int y = r.top; y < r.bottom; ++y) {
      bool ink = false;
      for (int x = r.left; x < r.right; ++x) ink = ink || pixels[static_cast<size_t>(y * width + x)] != 0x00FFFFFFu;
      if (ink && !inBand) ++bands;
      inBand = ink;
    }
    EXPECT_EQ(bands, lines);
    DestroyWindow(text);
    PumpMessages();
  }
}

}  // namespace
}  // namespace vt::test
