// What the page of `vantalo serve` may send: every body is taken whole or
// refused with a message, and a refused one changes nothing.
#include "serve/requests.h"

#include <gtest/gtest.h>

#include "theme/theme_layout.h"

namespace host {
namespace {

// The screen passed in is 240 by 320, so x runs from 0 to 239 and y from 0 to 319. Fractions,
// numbers in quotes and 18446744073709551615, which is 2^64 - 1 and fits no signed 64-bit integer,
// are refused instead of converted.
TEST(ServeRequests, TapsAndWheelTurnsInsideTheScreenOnly) {
  struct Case {
    const char* body;
    bool taken;
  };
  const Case cases[] = {
      // body                                    taken
      {R"({"x": 0, "y": 0})",                   true},
      {R"({"x": 239, "y": 319})",               true},
      {R"({"x": 240, "y": 0})",                 false},  // one past the right edge
      {R"({"x": -1, "y": 5})",                  false},
      {R"({"x": 1.5, "y": 5})",                 false},
      {R"({"x": "1", "y": 5})",                 false},
      {R"({"x": 18446744073709551615, "y": 5})", false},
      {R"({"x": 1})",                           false},
      {R"([1, 2])",                             false},
      {R"({"x": 1, "y": 2)",                    false},
      {"",                                      false},
  };
  for (const Case& c : cases) {
    // No accepted tap can give -7, so finding it afterwards shows that nothing was stored. The
    // body with x alone matters most here: its x is good, and storing it before looking for y
    // would fail the check.
    ScreenPoint point{-7, -7};
    std::string error;
    EXPECT_EQ(ReadTap(c.body, 240, 320, point, error), c.taken) << c.body;
    if (!c.taken) {
      EXPECT_FALSE(error.empty()) << c.body;
      // This holds for malformed JSON too, such as the empty body and the object without its
      // closing brace.
      EXPECT_EQ(error.find('\n'), std::string::npos);
      EXPECT_EQ(point.x, -7) << c.body;
    }
  }
  // The point 3,4 lies on the screen in all three bodies, so the lines value alone decides.
  WheelTurn turn;
  std::string error;
  EXPECT_TRUE(ReadWheel(R"({"x": 3, "y": 4, "lines": -2})", 240, 320, turn, error));
  EXPECT_EQ(turn.lines, -2);
  EXPECT_FALSE(ReadWheel(R"({"x": 3, "y": 4, "lines": 0})", 240, 320, turn, error));
  EXPECT_FALSE(ReadWheel(R"({"x": 3, "y": 4, "lines": 21})", 240, 320, turn, error));
}

TEST(ServeRequests, KeysAreTextWithoutControlCharactersButEditingOnes) {
  std::u16string keys = u"kept";
  std::string error;
  // In a raw string the escapes reach ReadKeys undecoded, and the JSON reader turns them into
  // characters. In the expected text below the compiler does so.
  EXPECT_TRUE(ReadKeys(R"({"text": "a\bb\r\t\u00e9"})", keys, error));
  EXPECT_EQ(keys, u"a\bb\r\t\u00e9");
  for (const char* body : {R"({"text": "a\u0001"})", R"({"text": 5})", R"({"keys": "a"})",
                           "{\"text\": \"\xff\"}"}) {
    // Needed for the first body, since the accepted text above replaced the old one.
    keys = u"kept";
    EXPECT_FALSE(ReadKeys(body, keys, error)) << body;
    EXPECT_EQ(keys, u"kept");
  }
  // The limit is inclusive: exactly kMaxTypedChars characters pass, one more does not.
  EXPECT_FALSE(ReadKeys("{\"text\": \"" + std::string(kMaxTypedChars + 1, 'a') + "\"}", keys, error));
  EXPECT_TRUE(ReadKeys("{\"text\": \"" + std::string(kMaxTypedChars, 'a') + "\"}", keys, error));
}

TEST(ServeRequests, DeviceKindsAreTheFourScreensWithPhoneAndOmap) {
  struct Case {
    const char* body;
    bool taken;
    DeviceKind kind;
  };
  const Case cases[] = {
      // body                                                  taken  kind
      {R"({"screen": "480x640"})",                             true,  {480, 640, false, false}},
      {R"({"screen": "320x240", "phone": true, "omap": true})", true,  {320, 240, true, true}},
      {R"({"screen": "640x480", "omap": true})",               true,  {640, 480, false, true}},
      {R"({"screen": "241x320"})",                             false, {}},
      {R"({"screen": "480X640"})",                             false, {}},
      {R"({"screen": "240x320", "phone": 1})",                 false, {}},
      {R"({"phone": true})",                                   false, {}},
  };
  // Both flags start as true, so the 480x640 row also shows that an absent phone or omap is
  // written as false, not left as it was.
  const DeviceKind untouched{1, 1, true, true};
  for (const Case& c : cases) {
    DeviceKind kind = untouched;
    std::string error;
    EXPECT_EQ(ReadDeviceKind(c.body, kind, error), c.taken) << c.body;
    EXPECT_TRUE(kind == (c.taken ? c.kind : untouched)) << c.body << ": " << kind.width << "x" << kind.height;
  }
}

TEST(ServeRequests, ValuesChangeOnlyWhenEveryOneIsTaken) {
  SampleValues values = DefaultSampleValues();
  std::string error;
  ASSERT_TRUE(ReadValues(R"({"battery_meter": "50%", "unknown": "?!"})", values, error)) << error;
  EXPECT_EQ(values[ClassBatteryMeter], u"50%");
  EXPECT_EQ(values[ClassUnknown], u"?!");
  const SampleValues before = values;
  // In the first body a good entry stands beside an unknown name; storing entries one by one would
  // leave 1% behind. The elements are spelled as std::string because a braced list in a range-for
  // needs a single type.
  for (const std::string& body : {std::string(R"({"battery_meter": "1%", "nonsense": "x"})"),
                                 std::string(R"({"battery_meter": 1})"),
                                 R"({"cpuspeed": ")" + std::string(kMaxSampleValueChars + 1, 'x') + "\"}"}) {
    EXPECT_FALSE(ReadValues(body, values, error)) << body;
    EXPECT_EQ(values, before) << body;
  }
  EXPECT_EQ(ValuesJson(values)["battery_meter"], "50%");
  EXPECT_EQ(ValuesJson(values).size(), static_cast<size_t>(kItemClassCount) - 1);  // class 2 has no keyword
}

TEST(ServeRequests, ABodyPastTheLimitIsRefusedUnread) {
  ScreenPoint point;
  std::string error;
  // Apart from its padding this is a tap inside the screen.
  const std::string body = R"({"x": 1, "y": 1, "pad": ")" + std::string(kMaxRequestBodyBytes, ' ') + "\"}";
  EXPECT_FALSE(ReadTap(body, 240, 320, point, error));
  // The wording ties the refusal to the size, not to the extra pad member.
  EXPECT_NE(error.find("larger"), std::string::npos) << error;
}

}  // namespace
}  // namespace host
