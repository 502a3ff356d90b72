/*
 * Drives the options dialog from opening to closing against a host that records its calls, and
 * checks what gets stored, shown and painted. A test typically sets up the device and a
 * RecordingHost, opens the dialog, sends it window messages and compares the host's call list and
 * stored words with what is expected. Device files and host answers that decide tabs, captions and
 * flags have to be in place before opening. The global gDialog outlives a single window, so a
 * value left in it is still there when the next one opens. The last test repeats the basic path
 * through the built library's exported ordinals.
 */
#include <cstring>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "options/settings_schema.h"
#include "theme/xml_theme.h"
#include "options/settings_store.h"
#include "recording_host.h"
#include "vt/draw_log.h"

namespace vt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FrameTest : public OptionsDialogTest {
 protected:
  bool PageShown(PageKind kind) const {
    HWND page = PageWindow(kind);
    return page && (static_cast<DWORD>(GetWindowLongW(page, GWL_STYLE)) & WS_VISIBLE) != 0;
  }
};

// One combination of device features and the tab titles it must give, from left to right. The OMAP
// answer comes from the host, while a phone is recognised by ril.dll being on the device.
struct TabCase {
  bool omap;
  bool phone;
  std::vector<std::u16string> titles;
};

TEST_F(FrameTest, TabsFollowTheDeviceKind) {
  const TabCase cases[] = {
      // omap  phone  tabs in order
      {false, false, {u"General", u"Tools", u"TrayLaunch", u"About"}},
      {true, false, {u"General", u"Tools", u"Omap", u"Omap Apps", u"TrayLaunch", u"About"}},
      {false, true, {u"General", u"Tools", u"CallTimes", u"TrayLaunch", u"About"}},
      {true, true, {u"General", u"Tools", u"Omap", u"Omap Apps", u"CallTimes", u"TrayLaunch", u"About"}},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(std::string("omap ") + (c.omap ? "yes" : "no") + ", phone " + (c.phone ? "yes" : "no"));
    // The order counts: the device is replaced first, then the phone file is put on it, and only
    // then is the dialog opened, since the tabs are already there when Open returns.
    UseDevice(DeviceProfile{});
    if (c.phone) PutFile("\\Windows\\ril.dll", "");
    RecordingHost host;
    host.omap = c.omap ? 1 : 0;
    ASSERT_TRUE(Open());
    EXPECT_EQ(TabTitles(), c.titles);
    EXPECT_EQ(host.omapPresent, host.omap);
    // A kind's tab index is its slot; kinds without a tab have none.
    const PageTable& pages = gDialog.pages;
    // lastTab is an index and not a count: four titles give 3, seven give 6.
    EXPECT_EQ(pages.lastTab, static_cast<int>(c.titles.size()) - 1);
    EXPECT_EQ(pages.tabOf[static_cast<int>(PageKind::General)], 0);
    EXPECT_EQ(pages.tabOf[static_cast<int>(PageKind::Tools)], 1);
    EXPECT_EQ(pages.tabOf[static_cast<int>(PageKind::Omap)], c.omap ? 2 : -1);
    // CallTimes follows the two OMAP tabs when they exist: General 0, Tools 1, Omap 2, Omap Apps
    // 3, CallTimes 4. Without them it moves up to 2.
    EXPECT_EQ(pages.tabOf[static_cast<int>(PageKind::CallTimes)], c.phone ? (c.omap ? 4 : 2) : -1);
    EXPECT_EQ(pages.tabOf[static_cast<int>(PageKind::About)], static_cast<int>(c.titles.size()) - 1);
    for (int slot = 0; slot <= pages.lastTab; ++slot) EXPECT_TRUE(IsWindow(pages.slots[slot])) << slot;
    EXPECT_EQ(PageWindow(PageKind::Omap) != nullptr, c.omap);
    DestroyWindow(dialog_);
  }
}

TEST_F(FrameTest, OpeningReadsBothWordsThenNotifiesBeforeAnyTab) {
  RecordingHost host;
  host.omap = 1;
  ASSERT_TRUE(Open());
  // The range below needs at least three entries, because begin() + 3 on a shorter list is
  // undefined. Asking for four also shows that opening goes on to call the host after Notify.
  ASSERT_GE(host.calls.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(host.calls.begin(), host.calls.begin() + 3),
              ElementsAre("Read(0)", "Read(1)", "Notify"));
  EXPECT_EQ(host.dialogOpen, 1);
  EXPECT_EQ(gDialog.dialogInitialised, 1);
  EXPECT_EQ(GetForegroundWindow(), dialog_);
  HWND about = PageWindow(PageKind::About);
  WCHAR version[64] = {};
  GetDlgItemTextW(about, 1034, version, 64);
  EXPECT_EQ(std::u16string(version), u"Ver. 1.04.201 beta3\nBuild 0180");
}

// The stored word packs two codes: 0x1E4C is 7756, which is 60 * 128 + 76, so the low seven bits
// give the set code 76 and the bits above them the original code 60. The host is asked for the set
// code first. The indexes expected from its answers are 76 % 45 = 31 and 60 % 45 = 15.
TEST_F(FrameTest, OmapClockSetIsDecodedAtEveryOpening) {
  RecordingHost host;
  // The 7 stands for an index left from an earlier dialog. With no stored clock word, opening must
  // reset both fields to 0 without asking the host.
  gDialog.setSpeedIndex = gDialog.originalSpeedIndex = 7;
  ASSERT_TRUE(Open());
  EXPECT_TRUE(host.CallsStartingWith("ClockCodeToIndex").empty());
  EXPECT_EQ(gDialog.setSpeedIndex, 0);
  EXPECT_EQ(gDialog.originalSpeedIndex, 0);
  DestroyWindow(dialog_);

  ASSERT_TRUE(WriteSettingDword(SettingName::OmapClockSet, 0x1E4C));  // set code 0x4C, original 0x3C
  ASSERT_TRUE(Open());
  EXPECT_THAT(host.CallsStartingWith("ClockCodeToIndex"), ElementsAre("ClockCodeToIndex(76)", "ClockCodeToIndex(60)"));
  EXPECT_EQ(gDialog.setSpeedIndex, 76 % 45);
  EXPECT_EQ(gDialog.originalSpeedIndex, 60 % 45);
}

// A tab control stand-in that reports whatever selection the test wants.
int gReportedSelection = 0;
// A real tab control only reports a selection it can hold. This procedure returns the test's
// number unchecked, so the dialog can be given -1 or an index past the last tab.
LRESULT FakeTabProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == TCM_GETCURSEL) return gReportedSelection;
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(FrameTest, TabChangeShowsOnlyTheChosenPageAndIgnoresIndexesOutsideTheTabs) {
  RecordingHost host;
  ASSERT_TRUE(Open());
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = FakeTabProc;
  windowClass.lpszClassName = u"FakeTab";
  RegisterClassW(&windowClass);
  HWND fake = CreateWindowExW(0, u"FakeTab", nullptr, WS_CHILD, 0, 0, 1, 1, dialog_, nullptr, nullptr, nullptr);
  ASSERT_TRUE(fake);
  auto select = [&](int index) {
    gReportedSelection = index;
    // The fake window has no control id of its own, so its answer can reach the dialog only if the
    // selection is asked of the window named in the notification header, and not of the dialog's
    // real tab control.
    NMHDR header{fake, 1501, TCN_SELCHANGE};
    SendMessageW(dialog_, WM_NOTIFY, 1501, reinterpret_cast<LPARAM>(&header));
  };
  // Lists each slot's own WS_VISIBLE bit in tab order. The style bit is read because
  // IsWindowVisible would also depend on the parent windows being visible.
  auto shown = [&] {
    std::vector<bool> out;
    for (int slot = 0; slot <= gDialog.pages.lastTab; ++slot)
      out.push_back((static_cast<DWORD>(GetWindowLongW(gDialog.pages.slots[slot], GWL_STYLE)) & WS_VISIBLE) != 0);
    return out;
  };

  select(2);  // TrayLaunch on a device without OMAP and phone
  EXPECT_THAT(shown(), ElementsAre(false, false, true, false));
  // A tab control answers -1 when nothing is selected, and 4 is one past lastTab, which is 3 here.
  // Both must leave the page shown before in place, without hiding it.
  select(-1);
  EXPECT_THAT(shown(), ElementsAre(false, false, true, false));
  select(4);
  EXPECT_THAT(shown(), ElementsAre(false, false, true, false));
  // The last valid index still switches pages, so the refusal of 4 above is a matter of range and
  // not of a dialog that has stopped reacting.
  select(3);
  EXPECT_THAT(shown(), ElementsAre(false, false, false, true));

  // The person's tap on a tab goes the same way.
  ASSERT_EQ(SelectTab(Tab(), 1), ActResult::done);
  EXPECT_THAT(shown(), ElementsAre(false, true, false, false));
}

// Both ways of closing must save the same: Flags2 (selector 1) first, then Flags (selector 0),
// which is read again just before it is written. The command goes straight to OptionsDialogProc so
// that its own return value can be checked, since SendMessageW on a dialog returns the message
// result instead.
TEST_F(FrameTest, ClosingByCommandAndByLosingActivationWritesFlags2ThenFlags) {
  for (bool byActivation : {false, true}) {
    SCOPED_TRACE(byActivation ? "activation" : "command 1");
    // gDialog is global and would otherwise carry the state of the first round's closed dialog
    // into the second.
    ResetLibraryState();
    RecordingHost host;
    host.storedFlags = 0x00000201;
    host.storedFlags2 = 0x00000100;
    // The Tools page shows the stored theme path; unchanged, it marks no theme change.
    RegistrySetString(HKEY_LOCAL_MACHINE, kTodayItemKey, SettingName::ThemeFile, kDefaultThemeFile);
    ASSERT_TRUE(Open());
    // Drops the calls made while opening, so that the exact list below holds those of closing
    // alone.
    host.calls.clear();
    if (byActivation)
      SendMessageW(dialog_, WM_ACTIVATE, WA_INACTIVE, 0);
    else
      EXPECT_EQ(OptionsDialogProc(dialog_, WM_COMMAND, IDOK, 0), 1);
    // Bit 0x200 is cleared, the change mark inverted against the stored word.
    EXPECT_THAT(host.calls, ElementsAre("Write(1,0x00000100)", "Read(0)", "Write(0,0x00000000)"));
    EXPECT_EQ(host.optionsWritten, 1);
    EXPECT_EQ(host.dialogOpen, 0);
    EXPECT_EQ(host.clear6, 0);
    EXPECT_EQ(host.clear7, 0);
    EXPECT_EQ(gDialog.dialogInitialised, 0);
    // A second command 1 after closing does nothing.
    host.calls.clear();
    SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
    EXPECT_THAT(host.calls, IsEmpty());
    DestroyWindow(dialog_);
  }
}

// Starting from all ones makes a bit that is not carried through saving show up as a 0 in the
// stored word.
TEST_F(FrameTest, SavingKeepsOnlyTheHostsBitsOfTheWordsReadAtOpening) {
  RecordingHost host;
  host.storedFlags = 0xFFFFFFFF;
  host.storedFlags2 = 0xFFFFFFFF;
  RegistrySetString(HKEY_LOCAL_MACHINE, kTodayItemKey, SettingName::ThemeFile, kDefaultThemeFile);
  ASSERT_TRUE(Open());
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  // Every bit set at opening comes back only through a control that shows it
  // (no phone, no OMAP processor here) or as a bit the host keeps; the change
  // mark is 0 because the stored word has bit 0 set. The inverted boxes were
  // loaded unchecked, so their "hide" bits come back set.
  using namespace FlagsBit;
  EXPECT_EQ(host.storedFlags,
            kFlagsKeptMask | HostBits22_23 | HostBit25 | TrayIcons | BoldFont | HidePlugin | ShowCpuSpeed |
                MoreIndicators | SmallFont | HomeZone | DeviceLockOnWakeUp | BackLightFix | TodayOnWakeUp)
      << std::hex << host.storedFlags;
  EXPECT_EQ(host.storedFlags2, kFlags2KeptMask | Flags2Bit::HostBit0 | Flags2Bit::HidePowerDrain |
                                   Flags2Bit::HideTemperature | Flags2Bit::ShowWifi | Flags2Bit::LockIfDisplayOff |
                                   Flags2Bit::ScreenSaver | Flags2Bit::NoWifiProxy)
      << std::hex << host.storedFlags2;
}

// Bit 0 is written as the inverse of the stored bit, so the word changes with each save even when
// no option does. Here 0x200 becomes 1, because 0x200 is cleared and bit 0 was 0; then 1 becomes
// 0, and 0 becomes 1 again.
TEST_F(FrameTest, TwoSavesInARowAlternateTheChangeMark) {
  RecordingHost host;
  host.storedFlags = 0x00000200;
  std::vector<DWORD> written;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(Open());
    SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
    written.push_back(host.storedFlags);
    DestroyWindow(dialog_);
  }
  EXPECT_THAT(written, ElementsAre(1u, 0u, 1u));
}

// With saveOnClose at 0 the controls are not gathered and Flags2 is not written, so the imported
// values survive. Only two bits of Flags change: 0x12345201 without 0x200 is 0x12345001, and
// inverting bit 0 gives 0x12345000.
TEST_F(FrameTest, AfterAnImportClosingOnlyRewritesTheChangeMark) {
  RecordingHost host;
  host.storedFlags = 0x12345201;
  ASSERT_TRUE(Open());
  gDialog.saveOnClose = 0;
  host.calls.clear();
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  EXPECT_THAT(host.calls, ElementsAre("Read(0)", "Write(0,0x12345000)"));
  EXPECT_EQ(host.optionsWritten, 1);
  DestroyWindow(dialog_);

  // When the stored word cannot be read, nothing is written.
  ASSERT_TRUE(Open());
  gDialog.saveOnClose = 0;
  // Set only after Open, because a failed read of this word during opening is fatal and the dialog
  // would never get as far as saving.
  host.failRead[0] = true;
  host.calls.clear();
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  EXPECT_THAT(host.calls, ElementsAre("Read(0)"));
}

// When the dialog is created with a record as its parameter, the flags live in the DWORD at offset
// 84 of that record. They are taken from there and put back there, so the host sees no read or
// write for selector 0.
TEST_F(FrameTest, HostRecordTakesAndReceivesFlagsWithoutSelectorZero) {
  RecordingHost host;
  alignas(4) BYTE record[128];
  // The fill byte makes a stray write anywhere in the record visible in the comparison at the end.
  std::memset(record, 0xBD, sizeof record);
  DWORD recordFlags = 0x20000201;
  std::memcpy(record + 84, &recordFlags, 4);
  ASSERT_TRUE(Open(reinterpret_cast<LPARAM>(record)));
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  for (const std::string& call : host.calls) {
    // rfind with position 0 can match only at the start of the string, so a result of 0 means the
    // call has this prefix.
    EXPECT_NE(call.rfind("Read(0)", 0), 0u) << call;
    EXPECT_NE(call.rfind("Write(0", 0), 0u) << call;
  }
  std::memcpy(&recordFlags, record + 84, 4);
  EXPECT_EQ(recordFlags, 0x20000000u);  // tray bit kept through 1092, no change mark, no request bit
  // The rest of the record is the host's.
  for (size_t i = 0; i < sizeof record; ++i) {
    if (i < 84 || i >= 88) {
      ASSERT_EQ(record[i], 0xBD) << i;
    }
  }
}

// A failed read of Flags still leaves a window behind, but one without tabs and with no Notify
// sent. Closing it must not store anything, since the dialog never had valid options to save.
TEST_F(FrameTest, UnreadableFlagsIsFatalAndNothingIsWrittenAfterwards) {
  RecordingHost host;
  host.failRead[0] = true;
  dialog_ = CreateDialogIndirectParamW(nullptr, &kHostDialog, nullptr, OptionsDialogProc, 0);
  ASSERT_TRUE(dialog_);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, u"Fatal error: Failed to read Flags from Registry !!");
  EXPECT_EQ(host.boxes[0].caption, u"Vantalo");
  EXPECT_EQ(host.boxes[0].type, MB_OK | MB_SETFOREGROUND | MB_TOPMOST);
  EXPECT_EQ(host.boxes[0].popupOpenWhileShown, 1);
  EXPECT_EQ(SendMessageW(Tab(), TCM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_THAT(host.CallsStartingWith("Notify"), IsEmpty());

  // The host can be read again from here on, so the absence of writes is the dialog's own doing
  // and not a result of the failing host.
  host.failRead[0] = false;
  SendMessageW(dialog_, WM_ACTIVATE, WA_INACTIVE, 0);
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  EXPECT_THAT(host.CallsStartingWith("Write"), IsEmpty());
  EXPECT_EQ(host.optionsWritten, 0);
  EXPECT_EQ(host.dialogOpen, 0);
}

// Each of the two words reports its own failure, hence two boxes. A failed Flags2 must not keep
// Flags from being tried, nor keep the dialog from closing.
TEST_F(FrameTest, FailedWritesAreReportedAndClosingGoesOn) {
  RecordingHost host;
  host.failWrite[0] = host.failWrite[1] = true;
  ASSERT_TRUE(Open());
  host.boxes.clear();
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  ASSERT_EQ(host.boxes.size(), 2u);
  for (const RecordedBox& box : host.boxes) {
    EXPECT_EQ(box.text, u"Failed to save options !");
    EXPECT_EQ(box.owner, dialog_);
  }
  // The boxes took activation away from the dialog without closing it twice.
  EXPECT_EQ(host.CallsStartingWith("Write(1").size(), 1u);
  EXPECT_EQ(host.CallsStartingWith("Write(0").size(), 1u);
  EXPECT_EQ(gDialog.popupOpen, 0);
  EXPECT_EQ(host.dialogOpen, 0);
}

TEST_F(FrameTest, AMessageBoxOfAPageKeepsTheDialogOpen) {
  RecordingHost host;
  host.omap = 1;
  ASSERT_TRUE(Open());
  host.calls.clear();
  // "CpuScaler" with "Set CpuSpeed to:" on a device without ActivityEvent warns.
  HWND omap = PageWindow(PageKind::Omap);
  // CheckDlgButton changes the box without notifying the parent, so the click message has to be
  // sent separately for the page to react.
  CheckDlgButton(omap, 1011, BST_CHECKED);
  CheckDlgButton(omap, 1068, BST_CHECKED);
  SendMessageW(omap, WM_COMMAND, MAKEWPARAM(1068, BN_CLICKED), 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].owner, omap);
  EXPECT_THAT(host.CallsStartingWith("Write"), IsEmpty());
  EXPECT_EQ(gDialog.dialogInitialised, 1);
  // Once the box is gone, losing activation closes and saves.
  LoseActivation();
  SendMessageW(dialog_, WM_ACTIVATE, WA_INACTIVE, 0);
  // The prefix leaves the written value open; what counts is that closing saved exactly once.
  EXPECT_EQ(host.CallsStartingWith("Write(0").size(), 1u);
}

// The host can answer with the same translations in both rounds and only the library file differs,
// so the file alone decides whether captions are replaced. Texts 31209 and 31208 belong to control
// 1092 and to the TrayLaunch tab.
TEST_F(FrameTest, TranslatedCaptionsOnlyWithTheLanguageLibrary) {
  for (bool library : {false, true}) {
    SCOPED_TRACE(library ? "with library" : "without library");
    UseDevice(DeviceProfile{});
    if (library) PutFile("\\Windows\\VTLanguage.dll", "31209\tIkonen im Tray\n");
    RecordingHost host;
    host.translations = {{31209, u"Ikonen im Tray"}, {31208, u"Tray"}};
    ASSERT_TRUE(Open());
    EXPECT_EQ(host.languageSlot != nullptr, library);
    WCHAR text[64] = {};
    GetDlgItemTextW(PageWindow(PageKind::TrayLaunch), 1092, text, 64);
    EXPECT_EQ(std::u16string(text), library ? u"Ikonen im Tray" : u"Отображать иконки в нижнем трее");
    // Controls without a translation keep the template caption.
    GetDlgItemTextW(PageWindow(PageKind::TrayLaunch), 1088, text, 64);
    EXPECT_EQ(std::u16string(text), u"Add");
    EXPECT_EQ(TabTitles()[2], library ? u"Tray" : u"TrayLaunch");
    DestroyWindow(dialog_);
  }
}

// A device and the header font it must lead to. Negative font heights ask for a character height
// and not a cell height, as in LOGFONT; scale multiplies the pixel distances checked in the test.
struct HeaderCase {
  const char* name;
  int width, height, dpi;
  uint16_t language;
  LONG fontHeight;
  LONG fontWeight;
  int scale;
};

TEST_F(FrameTest, HeaderIsPaintedAtEachResolutionAndForCjk) {
  const HeaderCase cases[] = {
      // name      screen      dpi  language  height  weight  scale
      {"96 dpi", 240, 320, 96, 0x0409, -11, 600, 1},
      {"192 dpi", 480, 640, 192, 0x0409, -22, 600, 2},
      {"Japanese", 240, 320, 96, 0x0411, -12, 400, 1},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceProfile profile;
    profile.screenWidth = c.width;
    profile.screenHeight = c.height;
    profile.dpi = c.dpi;
    // The work area ends 26 scaled pixels above the screen's bottom: 320 - 26 = 294 at 96 dpi, 640
    // - 52 = 588 at 192 dpi.
    profile.workAreaBottom = c.height - 26 * c.scale;
    profile.languageId = c.language;
    UseDevice(profile);
    ASSERT_EQ(DisplayScale.scaleY, c.scale);
    RecordingHost host;
    std::vector<DrawTextRecord> drawn;
    // Other texts are drawn as well, so only those containing the title are kept. The header may
    // be painted more than once, and the checks below use the last record.
    SetDrawTextObserver([&](const DrawTextRecord& record) {
      if (record.text.find(u"Vantalo") != std::u16string::npos) drawn.push_back(record);
    });
    ASSERT_TRUE(Open());
    EXPECT_EQ(gDialog.dialogFont != nullptr, c.language == 0x0411);
    PumpMessages();  // the posted WM_NOTIFY paints the header
    // The observer refers to the local list drawn, so it has to be removed before this round ends.
    SetDrawTextObserver({});
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(gDialog.repaintPending, 0);
    const DrawTextRecord& header = drawn.back();
    EXPECT_EQ(header.text, u"Today : Vantalo");
    EXPECT_EQ(header.fontHeight, c.fontHeight);
    EXPECT_EQ(header.fontWeight, c.fontWeight);
    EXPECT_EQ(header.fontFace, u"Tahoma");
    EXPECT_EQ(header.color, RGB(0, 88, 152));
    EXPECT_EQ(header.format, DT_VCENTER);
    RECT client{};
    GetClientRect(dialog_, &client);
    EXPECT_EQ(header.rect.left, 8 * c.scale);
    EXPECT_EQ(header.rect.top, client.top);
    EXPECT_EQ(header.rect.right, client.right - client.left);
    EXPECT_EQ(header.rect.bottom, client.top + 23 * c.scale);
    SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
    // Closing leaves no dialog font behind, which matters for the Japanese round, the one that had
    // created it. It also sets repaintPending back to 1, the opposite of its value after painting.
    EXPECT_EQ(gDialog.dialogFont, nullptr);
    EXPECT_EQ(gDialog.repaintPending, 1);
    DestroyWindow(dialog_);
  }
}

TEST_F(FrameTest, HeaderLineLiesUnderTheTitle) {
  RecordingHost host;
  ASSERT_TRUE(Open());
  SendMessageW(dialog_, WM_PAINT, 0, 0);
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  ReadScreenPixels(width, height, pixels);
  // The pixels are those of the whole screen, so the dialog's client origin has to be converted to
  // screen coordinates first.
  POINT origin{0, 0};
  ClientToScreen(dialog_, &origin);
  RECT client{};
  GetClientRect(dialog_, &client);
  int y = origin.y + 23;
  ASSERT_LT(y, height);
  int x = origin.x + client.right / 2;
  // Pixels are stored row by row. The cast makes the multiplication run in size_t rather than int.
  EXPECT_EQ(pixels[static_cast<size_t>(y) * width + x], 0u) << "at " << x << "," << y;
}

TEST_F(FrameTest, TabControlAndPagesAreFittedToTheScreen) {
  RecordingHost host;
  ASSERT_TRUE(Open());
  RECT client{};
  GetClientRect(dialog_, &client);
  RECT screen{};
  GetWindowRect(dialog_, &screen);
  EXPECT_EQ(screen.right - screen.left, 240);
  EXPECT_EQ(screen.bottom - screen.top, 320);
  RECT tab{};
  GetWindowRect(Tab(), &tab);
  POINT topLeft{tab.left, tab.top};
  ScreenToClient(dialog_, &topLeft);
  // The control starts 2 pixels left of the client area and is 4 wider, so it reaches 2 pixels
  // past each side. Its top at 24 lies just below the header line at 23, and its height of
  // client.bottom - 24 ends it at the client's lower edge.
  EXPECT_EQ(topLeft.x, -2);
  EXPECT_EQ(topLeft.y, 24);
  EXPECT_EQ(tab.right - tab.left, client.right + 4);
  EXPECT_EQ(tab.bottom - tab.top, client.bottom - 24);
}

// Host state, callbacks and dialog procedure are fetched by the ordinals 241, 242 and 243, so
// renumbering the exports breaks this test. It is skipped where the library has not been built.
TEST_F(FrameTest, TheLibraryGivesTheDialogByOrdinalAndItsPagesAsResources) {
  if (!std::filesystem::exists(std::string(VT_LIB_DIR) + "/libVTOptRes.so")) GTEST_SKIP() << "libVTOptRes.so not built";
  PutFile("\\Windows\\VTOptRes.dll", "");
  HMODULE library = LoadLibraryW(u"VTOptRes.dll");
  ASSERT_NE(library, nullptr);
  auto setHostState = ExportAs<decltype(&SetHostState)>(library, 241);
  auto setHostCallbacks = ExportAs<decltype(&SetHostCallbacks)>(library, 242);
  auto dialogProc = ExportAs<DLGPROC>(library, 243);
  ASSERT_TRUE(setHostState && setHostCallbacks && dialogProc);
  for (WORD id : {501, 2107, 2103, 2105, 118, 2106, 2104})
    EXPECT_TRUE(FindResourceW(library, MAKEINTRESOURCE(id), RT_DIALOG())) << id;

  // The library's own copy of the dialog, driven as the host plug-in does.
  RecordingHost host;
  host.storedFlags = 0x200;
  // The host has to be registered through the exported functions, as those linked into the test
  // would not reach the library's state. For the same reason nothing here looks at gDialog.
  ASSERT_EQ(host.Register(setHostState, setHostCallbacks), 2);
  dialog_ = CreateDialogIndirectParamW(nullptr, &kHostDialog, nullptr, dialogProc, 0);
  ASSERT_TRUE(dialog_);
  EXPECT_EQ(TabTitles(), (std::vector<std::u16string>{u"General", u"Tools", u"TrayLaunch", u"About"}));
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(host.storedFlags, 1u);
  DestroyWindow(dialog_);
  // The window must be gone before the library is freed, because its dialog procedure lives there.
  // Clearing dialog_ keeps the destroyed handle from being used again.
  dialog_ = nullptr;
  FreeLibrary(library);
}

}  // namespace
}  // namespace vt::test
