/*
 * Checks what closing the General page does to the registry for its broadcast box 1017 and home
 * zone box 505. A test lays out registry values, opens the page with the flags that were on
 * before, sets the box and calls the Apply function. That function adds its bit to the flags word
 * it is given and changes the registry where needed. What is written depends on the old flags as
 * well as the box, so OpenWith has to come before SetChecked.
 */
#include "pages/cell_broadcast.h"

#include <gtest/gtest.h>

#include "page_test_helpers.h"

namespace vt::test {
namespace {

// Works in both directions: Put writes nothing for it, and the tests expect it back when they read
// a value that does not exist.
constexpr DWORD kMissing = 0xDEADBEEF;
constexpr LPCWSTR kClass0 = u"TreatImmediateModeCBAsClass0SMS";
constexpr LPCWSTR kRoute = u"CellBroadCastMessageRoute";

class CellBroadcastTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    GivePhone();
  }
  static void Put(HKEY root, LPCWSTR key, LPCWSTR name, DWORD value) {
    if (value != kMissing) WriteRegistryDword(root, key, name, value);
  }
  static DWORD Class0() { return Dword(HKEY_LOCAL_MACHINE, kSmsServiceKey, kClass0); }
  static DWORD Route() { return Dword(HKEY_CURRENT_USER, kPhoneExtendKey, kRoute); }
  static DWORD Enable() { return Dword(HKEY_CURRENT_USER, kCellBroadcastKey, u"Enable"); }
  static void CreateKey(HKEY root, LPCWSTR path) {
    HKEY key = nullptr;
    // A failed ASSERT leaves this helper but not the test that called it, so a test that needs the
    // key has to check for it again.
    ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static bool KeyExists(HKEY root, LPCWSTR path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, 0, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
};

// A missing value is never created. Switching on replaces just a 0, so 5 stays 5; switching off
// turns 5 into 0.
TEST_F(CellBroadcastTest, RouteIsSwitchedOnlyWhenItExistsAndDiffers) {
  struct Case {
    DWORD stored;
    int off;
    DWORD after;
  };
  const Case cases[] = {
      // stored    off  after
      {kMissing, 0, kMissing},
      {kMissing, 1, kMissing},
      {0, 0, 1},
      {1, 0, 1},
      {5, 0, 5},
      {0, 1, 0},
      {5, 1, 0},
  };
  for (const Case& c : cases) {
    // The value left by the previous case has to go, because Put does not write for kMissing.
    RegistryDeleteValue(HKEY_CURRENT_USER, kPhoneExtendKey, kRoute);
    Put(HKEY_CURRENT_USER, kPhoneExtendKey, kRoute, c.stored);
    SetCellBroadcastRoute(c.off);
    EXPECT_EQ(Route(), c.after) << c.stored << " off " << c.off;
  }
}

// The two values run in opposite directions: on means 0 for the messaging value and 1 for the
// route, off the reverse. A missing one stays missing. If the box was off before and still is,
// neither is touched, as the last case shows with 0 and 1.
TEST_F(CellBroadcastTest, BroadcastSwitchesTheMessagingValueAndTheRoute) {
  struct Case {
    const char* name;
    bool wasOn;
    bool checked;
    DWORD class0, route;              // before
    DWORD class0After, routeAfter;    // after
  };
  const Case cases[] = {
      // name                          wasOn  checked class0    route     class0 after  route after
      {"on, messaging value missing", false, true, kMissing, 0, kMissing, 1},
      {"on, value 1", false, true, 1, 1, 0, 1},
      {"switched off, value 0", true, false, 0, 1, 1, 0},
      {"switched off, both missing", true, false, kMissing, kMissing, kMissing, kMissing},
      {"left off", false, false, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    RegistryDeleteValue(HKEY_LOCAL_MACHINE, kSmsServiceKey, kClass0);
    RegistryDeleteValue(HKEY_CURRENT_USER, kPhoneExtendKey, kRoute);
    Put(HKEY_LOCAL_MACHINE, kSmsServiceKey, kClass0, c.class0);
    Put(HKEY_CURRENT_USER, kPhoneExtendKey, kRoute, c.route);
    OpenWith(c.wasOn ? FlagsBit::Broadcast : 0, 0, PageKind::General);
    SetChecked(1017, c.checked);
    DWORD flags = 0;
    ApplyBroadcastSetting(page_, &flags);
    // The bit follows the box alone, even in the cases where no registry value could be changed.
    EXPECT_EQ(flags, c.checked ? FlagsBit::Broadcast : 0u) << c.name;
    EXPECT_EQ(Class0(), c.class0After) << c.name;
    EXPECT_EQ(Route(), c.routeAfter) << c.name;
  }
}

TEST_F(CellBroadcastTest, HomeZoneOnAddsTheChannelAndSwitchesReceptionOn) {
  // The broadcast settings are made only below an existing ControlPanel key, so it has to be there
  // before the setting is applied.
  CreateKey(HKEY_CURRENT_USER, u"ControlPanel");
  ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, u"ControlPanel"));
  OpenWith(0, 0, PageKind::General);
  SetChecked(505, true);
  DWORD flags = 0;
  ApplyHomeZoneSetting(page_, &flags);
  EXPECT_EQ(flags, FlagsBit::HomeZone);
  EXPECT_EQ(Enable(), 1u);
  EXPECT_EQ(gDialog.cellBroadcastChanged, 1);
  // A complete first entry is expected: one item in the list, then its own key with the channel
  // number 221, its name and its check mark.
  for (auto [name, value] : {std::pair{u"CH0", 0u}, {u"Language", 0u}, {u"TotalItems", 1u}})
    EXPECT_EQ(Dword(HKEY_CURRENT_USER, kCellBroadcastKey, name), value) << ToUtf8(name);
  EXPECT_EQ(Dword(HKEY_CURRENT_USER, kCellBroadcastItemKey, u"bChecked"), 1u);
  EXPECT_EQ(Dword(HKEY_CURRENT_USER, kCellBroadcastItemKey, u"Number"), 221u);
  std::u16string name;
  EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kCellBroadcastItemKey, u"Name", name));
  EXPECT_EQ(name, u"VTHomeZone");
}

TEST_F(CellBroadcastTest, HomeZoneOnWithReceptionAndAChannelChangesNothing) {
  WriteRegistryDword(HKEY_CURRENT_USER, kCellBroadcastKey, u"Enable", 1);
  // Channel 50 is not the one the home zone would add. It has to stay, and the missing TotalItems
  // shows that no list was written around it.
  WriteRegistryDword(HKEY_CURRENT_USER, kCellBroadcastItemKey, u"Number", 50);
  OpenWith(FlagsBit::HomeZone, 0, PageKind::General);
  DWORD flags = 0;
  ApplyHomeZoneSetting(page_, &flags);
  // The test never sets box 505, so the bit can come only from the flags the page was opened with.
  EXPECT_EQ(flags, FlagsBit::HomeZone);
  EXPECT_EQ(gDialog.cellBroadcastChanged, 0);
  EXPECT_EQ(Dword(HKEY_CURRENT_USER, kCellBroadcastItemKey, u"Number"), 50u);
  EXPECT_EQ(Dword(HKEY_CURRENT_USER, kCellBroadcastKey, u"TotalItems"), kMissing);
}

TEST_F(CellBroadcastTest, HomeZoneOffSwitchesReceptionOffAndKeepsTheChannel) {
  WriteRegistryDword(HKEY_CURRENT_USER, kCellBroadcastKey, u"Enable", 1);
  WriteRegistryDword(HKEY_CURRENT_USER, kCellBroadcastItemKey, u"Number", 221);
  OpenWith(FlagsBit::HomeZone, 0, PageKind::General);
  SetChecked(505, false);
  DWORD flags = 0;
  ApplyHomeZoneSetting(page_, &flags);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(Enable(), 0u);
  EXPECT_EQ(gDialog.cellBroadcastChanged, 1);
  // Switching off clears Enable and leaves the channel entry where it is.
  EXPECT_EQ(Dword(HKEY_CURRENT_USER, kCellBroadcastItemKey, u"Number"), 221u);

  // Off again at the next closing: nothing is written any more.
  OpenWith(0, 0, PageKind::General);
  // The first closing left cellBroadcastChanged at 1. It has to be 0 after this one, since the
  // home zone was off at opening and still is.
  ApplyHomeZoneSetting(page_, &flags);
  EXPECT_EQ(gDialog.cellBroadcastChanged, 0);
}

TEST_F(CellBroadcastTest, WithoutTheControlPanelKeyHomeZoneOnTouchesNothing) {
  OpenWith(0, 0, PageKind::General);
  SetChecked(505, true);
  DWORD flags = 0;
  ApplyHomeZoneSetting(page_, &flags);
  // The option itself is still stored as on, although there was no place to write the channel.
  EXPECT_EQ(flags, FlagsBit::HomeZone);
  EXPECT_EQ(gDialog.cellBroadcastChanged, 0);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kCellBroadcastKey));
}

TEST_F(CellBroadcastTest, EnsureRegistryKeyNeedsItsParent) {
  // The missing parent is not made on the way: the result is 0 and the registry stays as it was.
  EXPECT_EQ(EnsureRegistryKey(HKEY_CURRENT_USER, u"Nowhere", u"Child"), 0);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Nowhere"));
  CreateKey(HKEY_CURRENT_USER, u"Somewhere");
  EXPECT_EQ(EnsureRegistryKey(HKEY_CURRENT_USER, u"Somewhere", u"Child"), 1);
  // A key that already exists counts as success too, so the call can be repeated.
  EXPECT_EQ(EnsureRegistryKey(HKEY_CURRENT_USER, u"Somewhere", u"Child"), 1);
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"Somewhere\\Child"));
}

}  // namespace
}  // namespace vt::test
