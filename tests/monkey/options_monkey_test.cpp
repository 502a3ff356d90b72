// A monkey at the options dialog: on every device kind it opens the dialog,
// does thousands of random but valid things a person can do, closes it, and
// checks after every action that nothing leaked and after every closing that
// each value the dialog owns decodes within its range. Seeded: a failure
// prints the seed and the actions of the session that failed.
// VT_MONKEY_SEED and VT_MONKEY_ACTIONS override the seed and the count;
// VT_MONKEY_LOG prints every session's actions.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include "device_fixture.h"
#include "monkey_host.h"
#include "options/dialog.h"
#include "owned_values.h"
#include "theme/display_scale.h"
#include "vt/commctrl.h"
#include "vt/draw_log.h"
#include "vt/person.h"
#include "vt/windows.h"

namespace vt::test {
namespace {

// A seeded random user works the options dialog on sixteen device kinds. Run installs the idle
// hook and answer handlers, then repeats Session until the action budget is spent or a check
// fails. Session seeds the registry, opens the modal dialog and checks leaks and saved values once
// it closes. While the dialog waits for input, the idle hook calls Act, which performs one action
// and checks the state; message boxes and file browsers opened by an action are answered through
// the handlers. All choices come from one generator, so a seed replays the same run.
struct DeviceKind {
  bool omap, phone, language, large;
};

std::string KindName(const DeviceKind& k) {
  return std::string(k.large ? "480x640" : "240x320") + (k.omap ? "_omap" : "") + (k.phone ? "_phone" : "") +
         (k.language ? "_language" : "");
}

std::vector<DeviceKind> AllKinds() {
  std::vector<DeviceKind> kinds;
  // Each bit of the counter switches one property, which gives every combination once: 10 is
  // binary 1010, a large phone named 480x640_phone.
  for (int bits = 0; bits < 16; ++bits) kinds.push_back({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0});
  return kinds;
}

unsigned EnvNumber(const char* name, unsigned fallback) {
  const char* text = std::getenv(name);
  // An unset or empty variable gives the fallback. Base 0 lets the number be written in decimal or
  // as 0x hexadecimal.
  return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 0)) : fallback;
}

constexpr int kImportButton = 1007;  // on the Tools page

// At least 20,000 actions over the sixteen kinds, in every build.
constexpr unsigned kActionsPerKind = 1300;

// The host's template: the frame sizes it and adds the title bar's OK.
constexpr VtDialogItem kHostItems[] = {
    {WC_TABCONTROLW, nullptr, OptionsDialogId::Tabs, WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 160, 180},
};
constexpr VtDialogTemplate kHostTemplate = {WS_POPUP | WS_VISIBLE, 0, 0, 160, 197, u"Vantalo", u"Tahoma", 8,
                                            kHostItems};

// Totals of live objects at one moment. Leaks are found by comparing two of these, so each
// baseline must be taken when the same things are open.
struct Counts {
  size_t windows, handles, gdi, icons;
  std::string Text() const {
    return "windows " + std::to_string(windows) + ", kernel handles " + std::to_string(handles) + ", GDI objects " +
           std::to_string(gdi) + ", icons " + std::to_string(icons);
  }
};
Counts Now() { return {LiveWindowCount(), LiveKernelHandleCount(), LiveGdiObjectCount(), LiveIconCount()}; }

std::string Quote(std::u16string_view text) {
  std::string utf8 = ToUtf8(text);
  // The cut is made on UTF-8 bytes while the count is in UTF-16 units of the whole text: 1023
  // nines print as 37 nines and "...(1023 chars)".
  if (utf8.size() > 40) utf8 = utf8.substr(0, 37) + "...(" + std::to_string(text.size()) + " chars)";
  return "\"" + utf8 + "\"";
}

class Monkey;
// The monkey at work, for the crash report: a crash prints what a failed
// check prints.
Monkey* gCrashReport = nullptr;
void PrintCrashReport();

class Monkey {
 public:
  Monkey(unsigned seed, const DeviceKind& kind) : seed(seed), kindName(KindName(kind)), rng_(seed), kind_(kind) {}

  // The action count covers the whole run, but the log holds only the current session. To replay a
  // failure the run must start again from the seed, on the same device kind.
  std::string Report() const {
    std::string text = "seed " + std::to_string(seed) + " (VT_MONKEY_SEED=" + std::to_string(seed) + "), device " +
                       kindName + ", session " + std::to_string(sessions) + ", after " + std::to_string(performed) +
                       " actions; the session's actions:\n";
    for (const std::string& line : log) text += "  " + line + "\n";
    return text;
  }

  // Runs sessions until the action budget is spent; false on the first fault.
  bool Run(unsigned actions) {
    budget_ = actions;
    // The handlers and the hook capture this object, so they are all cleared before Run returns.
    SetMessageBoxHandler([this](const MessageBoxRequest& r) { return AnswerBox(r); });
    SetFileBrowserHandler([this](const FileBrowserRequest& r) { return AnswerBrowser(r); });
    SetIdleHook([this] { return Act(); });
    bool ok = true;
    while (ok && budget_ > 0) ok = Session();
    SetIdleHook({});
    SetMessageBoxHandler({});
    SetFileBrowserHandler({});
    return ok;
  }

  unsigned seed = 0;
  std::string kindName;
  // Empty means that no check has failed; Session and Act both read it to decide whether to go on.
  std::string failure;
  std::vector<std::string> log;  // the current session's actions
  int sessions = 0;
  unsigned performed = 0;

 private:
  template <class T>
  T Pick(const std::vector<T>& from) {
    // The list must not be empty, as size() - 1 would wrap around to the largest index.
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng_)];
  }
  // Both ends are included, and lo must not exceed hi.
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // The roll runs from 0 to 99, so 25 succeeds for the 25 values 0 to 24.
  bool Chance(int percent) { return Between(0, 99) < percent; }

  void Fail(const std::string& what) {
    // Only the first fault is kept; later ones are often just its consequences.
    if (failure.empty()) failure = what;
  }

  // Stored values as a host could find them: often garbage, sometimes missing.
  void SeedRegistry() {
    auto dword = [&](LPCWSTR name, DWORD value) {
      RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, name, value);
    };
    auto text = [&](LPCWSTR name, std::u16string value) {
      RegistrySetString(HKEY_LOCAL_MACHINE, kTodayItemKey, name, value.c_str());
    };
    std::uniform_int_distribution<DWORD> word;
    // Flags and Flags2 are written in every session and never deleted, because Session reads both
    // from the snapshot without checking that they are present.
    dword(SettingName::Flags, word(rng_));
    dword(u"Flags2", word(rng_));
    for (LPCWSTR name : {SettingName::RefreshRate, SettingName::BackLight, SettingName::OmapClockSet,
                         SettingName::AutoScaleSet, SettingName::AutoScaleSet0, SettingName::CallTimesResets}) {
      // Each value is deleted, filled with any 32-bit number, or given a small number up to 255,
      // which has a better chance of being in range.
      int how = Between(0, 2);
      if (how == 0) RegDeleteValue(name);
      else dword(name, how == 1 ? word(rng_) : word(rng_) & 0xFF);
    }
    // The literal is split after \x1b because a hex escape takes every hex digit that follows:
    // \x1b0 would be one character and not an escape followed by 0.
    const std::vector<std::u16string> trays = {u"", u"1\x1b#1\x1b" u"0\x1b\\Windows\\calc.exe\x1b",
                                                u"1\x1b#9\x1b", u"x\x1b\x1b\x1b#2", std::u16string(1000, u'a') + u"\x1b"};
    const std::vector<std::u16string> apps = {u"", u"3;Notes;44;Calc;", u"99;Bad;-1;Neg;7", u";;;", u"12;"};
    const std::vector<std::u16string> numbers = {u"", u"111;;222", u"123456789;", std::u16string(1023, u'9')};
    const std::vector<std::u16string> paths = {u"", u"\\Windows\\Vantalo\\default.xml", u"\\default.xml",
                                               u"\\Storage Card\\backup", u".reg"};
    // An empty choice stands for a missing value, so the name is deleted rather than set to an
    // empty text.
    auto maybe = [&](LPCWSTR name, const std::vector<std::u16string>& choices) {
      std::u16string v = Pick(choices);
      if (v.empty()) RegDeleteValue(name);
      else text(name, v);
    };
    maybe(SettingName::TrayList, trays);
    maybe(SettingName::OmapAppSettings, apps);
    maybe(SettingName::PhoneFreeNumbers, numbers);
    maybe(SettingName::ThemeFile, paths);
    maybe(SettingName::ExportFile, paths);
    maybe(SettingName::ExeOpName, {u"", u"\\Windows\\cprog.exe", std::u16string(1023, u'x')});
  }
  static void RegDeleteValue(LPCWSTR name) { RegistryDeleteValue(HKEY_LOCAL_MACHINE, kTodayItemKey, name); }

  // One opening of the dialog from seeding to final checks. It returns false as soon as a fault is
  // recorded, which ends the loop in Run.
  bool Session() {
    ++sessions;
    log.clear();
    MonkeyHost host;
    // Lets Act see the host's violations while the dialog is running inside this call.
    host_ = &host;
    host.omap = kind_.omap ? 1 : 0;
    host.screenSaver = Between(0, 1);
    host.shift = Between(0, 1);
    if (kind_.language) {
      std::ifstream file(std::string(VT_SOURCE_DIR) + "/data/languages/german.txt");
      std::stringstream bytes;
      bytes << file.rdbuf();
      host.ReadLanguageFile(bytes.str());
    }
    if (!host.Register()) {
      Fail("the host could not register");
      return false;
    }
    SeedRegistry();
    // Taken after seeding, so that garbage the dialog leaves alone can later be told from values
    // it wrote.
    before_ = SnapshotOwnedValues();
    const DWORD flagsAtOpening = before_.at(ValueKey({HKEY_LOCAL_MACHINE, kTodayItemKey, SettingName::Flags}))->Dword();
    const DWORD flags2AtOpening = before_.at(ValueKey({HKEY_LOCAL_MACHINE, kTodayItemKey, u"Flags2"}))->Dword();

    BYTE record[128] = {};
    // In a quarter of the sessions the dialog gets a host record holding Flags instead of a null
    // parameter.
    const bool useRecord = Chance(25);
    std::memcpy(record + kHostRecordFlagsOffset, &flagsAtOpening, 4);
    log.push_back("open" + std::string(useRecord ? " with host record" : "") + ", shift " +
                  std::to_string(host.shift) + ", screen saver " + std::to_string(host.screenSaver));

    // Counted after the host is registered, so the host's own objects are in both totals and
    // cancel out.
    const Counts closed = Now();
    // Clears the last session's baseline; the first action of this one takes a new one.
    opened_.reset();
    // This call blocks until the dialog ends. All actions of the session happen inside it, through
    // the idle hook.
    int result = DialogBoxIndirectParamW(nullptr, &kHostTemplate, nullptr, &OptionsDialogProc,
                                         useRecord ? reinterpret_cast<LPARAM>(record) : 0);
    host_ = nullptr;
    if (std::getenv("VT_MONKEY_LOG"))
      for (const std::string& line : log) std::fprintf(stderr, "%d: %s\n", sessions, line.c_str());
    // A fault found during an action is reported alone; the checks after closing would only
    // describe its aftermath.
    if (!failure.empty()) return false;
    if (result != 1) Fail("the dialog ended with " + std::to_string(result));
    if (!host.violations.empty()) Fail("host callback: " + host.violations.front());
    if (host.dialogOpen != 0 || gDialog.dialogInitialised != 0 || gDialog.popupOpen != 0)
      Fail("the dialog's state says it is still open");
    if (Counts after = Now(); after.windows != closed.windows || after.handles != closed.handles ||
                              after.gdi != closed.gdi || after.icons != closed.icons)
      Fail("after closing: " + after.Text() + "; before opening: " + closed.Text());

    // With a record the new Flags are read back from it, so the test plays the host and stores
    // them. CheckValues can then read the registry in both cases.
    if (useRecord && gDialog.saveOnClose == 1) {
      DWORD flags;
      std::memcpy(&flags, record + kHostRecordFlagsOffset, 4);
      RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, SettingName::Flags, flags);
    }
    CheckValues(flagsAtOpening, flags2AtOpening, useRecord);
    // The next opening comes a while later: the last-reset day moves on.
    AdvanceClock(static_cast<uint64_t>(Between(0, 40 * 24)) * 3600 * 1000);
    // CheckValues returns nothing and reports through Fail, so the result is read from the failure
    // text.
    return failure.empty();
  }

  void CheckValues(DWORD flagsAtOpening, DWORD flags2AtOpening, bool useRecord) {
    const bool savedPages = gDialog.saveOnClose == 1;
    // The mark is copied and cleared at once, so an import in this session does not loosen the
    // checks of the next one.
    const bool imported = importTried_;
    importTried_ = false;
    for (const OwnedValue& v : OwnedValues()) {
      std::optional<RawValue> now = ReadRaw(v.root, v.key, v.name);
      // Untouched values may hold whatever was there, and so may imported ones.
      if (imported || !now || now == before_[ValueKey(v)]) continue;
      // CheckOwnedValue returns an empty text for a good value and otherwise says what is wrong
      // with it.
      if (std::string wrong = CheckOwnedValue(v.name, *now); !wrong.empty())
        Fail(ValueKey(v) + " " + wrong + " (type " + std::to_string(now->type) + ", " +
             (now->type == REG_DWORD ? std::to_string(now->Dword()) : Quote(now->Text())) + ")");
    }
    DWORD flags = 0, flags2 = 0;
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, SettingName::Flags, &flags);
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Flags2", &flags2);
    // This check comes before the early return, so it also holds when nothing was saved or an
    // import took place.
    if (flags & FlagsBit::OpenOptionsRequest) Fail("Flags keeps the open request");
    if (!savedPages || imported) return;
    // The mark is a toggle: a save must flip it, so the XOR with the opening value has to show
    // that bit. If it was set at opening it must now be clear, and the other way round.
    if (!useRecord && ((flags ^ flagsAtOpening) & FlagsBit::ChangeMark) == 0) Fail("Flags kept its change mark");
    // The mask covers bits 1, 11 and 19, which must all be clear after a save even though the
    // seeded Flags may have had them set.
    if (flags & 0x00080802) Fail("Flags keeps unused bits");
    constexpr DWORD kFlags2Defined = 0x07C46FFF;
    if (flags2 & ~kFlags2Defined) Fail("Flags2 keeps unused bits");
    // Only loss counts: a kept bit that was set at opening must still be set, while one that was
    // clear may become set. The Flags2 check below is stricter and allows no change either way.
    if ((flags & kFlagsKeptMask & flagsAtOpening) != (flagsAtOpening & kFlagsKeptMask))
      Fail("Flags lost a kept bit");
    if ((flags2 & kFlags2KeptMask) != (flags2AtOpening & kFlags2KeptMask)) Fail("Flags2 changed a kept bit");
  }

  // ---- Answers -----------------------------------------------------------------------
  int AnswerBox(const MessageBoxRequest& request) {
    std::vector<int> buttons;
    // The answer is drawn only from buttons the box really shows; any other type is treated as
    // having just OK.
    switch (request.type & MB_TYPEMASK) {
      case MB_YESNO: buttons = {IDYES, IDNO}; break;
      case MB_OKCANCEL: buttons = {IDOK, IDCANCEL}; break;
      case MB_YESNOCANCEL: buttons = {IDYES, IDNO, IDCANCEL}; break;
      default: buttons = {IDOK};
    }
    int answer = Pick(buttons);
    // The person may switch to another program while the box is up; the
    // dialog must stay open behind it.
    bool away = Chance(20);
    if (away) LoseActivation();
    log.push_back("  message box " + Quote(request.text) + " -> " + std::to_string(answer) + (away ? " (after losing activation)" : ""));
    return answer;
  }

  // An empty result means the browser was cancelled, which happens a quarter of the time.
  std::optional<std::u16string> AnswerBrowser(const FileBrowserRequest& request) {
    std::optional<std::u16string> answer;
    if (!Chance(25)) {
      // The choices mix usable files with a missing folder, non-ASCII names, a bare root and a
      // name of over 300 characters, longer than the usual 260-character path limit.
      static const std::vector<std::u16string> paths = {
          u"\\Vantalo.reg", u"\\My Documents\\settings.reg", u"\\Windows\\Vantalo\\default.xml",
          u"\\Windows\\ril.dll", u"\\Storage Card\\backup", u"\\Nowhere\\new.reg", u"\\Ünïcödé\\тема.xml",
          u"\\", u"\\My Documents\\" + std::u16string(300, u'p') + u".reg"};
      answer = Pick(paths);
    }
    if (Chance(20)) LoseActivation();
    log.push_back("  file browser " + Quote(request.title) + " -> " + (answer ? Quote(*answer) : "cancel"));
    return answer;
  }

  // ---- Actions ---------------------------------------------------------------------
  std::u16string RandomText() {
    switch (Between(0, 6)) {
      case 0: return u"";
      // A run of one repeated character, 100 to 1100 long. The index 0 to 4 covers the five
      // characters of the literal, among them the semicolon and backslash.
      case 1: return std::u16string(static_cast<size_t>(Between(100, 1100)), u"aZ9;\\"[Between(0, 4)]);
      case 2: return u"Привет мир \u00e9\u4e2d\u6587 \U0001F600";
      case 3: {
        std::u16string digits;
        // Up to 12 digits, so the number may be too large for 32 bits.
        for (int i = Between(1, 12); i > 0; --i) digits += static_cast<char16_t>(u'0' + Between(0, 9));
        return digits;
      }
      case 4: return u"\\Storage Card\\x" + std::u16string(1, u"0123456789"[Between(0, 9)]);
      case 5: return FromUtf8(std::to_string(Between(-5, 400)));
      default: return u"\x1b;#1\x1b";
    }
  }

  // Pages are children of the tab control. The shown one is the visible child that is also listed
  // in the dialog's page slots; null means no page is visible.
  HWND ShownPage(HWND dialog) {
    HWND tab = GetDlgItem(dialog, OptionsDialogId::Tabs);
    for (HWND child = GetWindow(tab, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (IsWindowVisible(child) && IsPage(child)) return child;
    return nullptr;
  }
  static bool IsPage(HWND window) {
    // Both limits are needed: lastTab says how many slots are in use, and the slot count keeps the
    // index inside the array.
    for (int slot = 0; slot <= gDialog.pages.lastTab && slot < kPageSlotCount; ++slot)
      if (gDialog.pages.slots[slot] == window) return true;
    return false;
  }

  static HWND OpenDialog() {
    // The dialog is recognised by its tab control, so other top-level windows such as a message
    // box are passed over.
    for (HWND window : TopLevelWindows())
      if (GetDlgItem(window, OptionsDialogId::Tabs)) return window;
    return nullptr;
  }

  // Returns false to switch the device off when the dialog cannot be found.
  bool Act() {
    HWND dialog = OpenDialog();
    if (!dialog || !gDialog.dialogInitialised) {
      // The loop may be idle before the dialog is ready, so up to 99 waits in a row are accepted.
      // The hundredth records a fault instead of hanging forever.
      if (++stalls_ < 100) return true;
      Fail("the message loop waits, but no open dialog can be found");
      return false;
    }
    stalls_ = 0;
    // With a fault recorded or no budget left, OK closes the dialog so that the blocked call in
    // Session can return. This closing is not counted as an action.
    if (!failure.empty() || budget_ == 0) {
      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
      return true;
    }
    // Spent before the action runs, so an action that closes the dialog is still counted and
    // performed ends up equal to the budget.
    --budget_;
    ++performed;
    // The baseline is taken with the dialog open and before the first action, so it includes the
    // dialog's own windows and objects.
    if (!opened_) opened_ = Now();

    HWND tab = GetDlgItem(dialog, OptionsDialogId::Tabs);
    HWND page = ShownPage(dialog);
    std::vector<ControlInfo> controls;
    if (page)
      for (ControlInfo& c : DescribeControls(page))
        if (c.visible && c.enabled && c.className != "static" && c.className != "scrollbar") controls.push_back(c);
    auto describe = [&](const ControlInfo& c) { return c.className + " " + std::to_string(c.id); };

    // The roll is split as 0-9 tab, 10-87 control, 88-91 notification, 92-96 scroll, 97 loss of
    // activation, 98-99 OK. A page without usable controls always gets a tab change.
    int roll = Between(0, 99);
    // Losing activation counts as closing along with OK, so the dialog may be gone after any roll
    // from 97 up.
    const bool closing = roll >= 97;
    if (roll < 10 || controls.empty()) {
      int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
      int index = Between(0, count - 1);
      log.push_back("tab " + std::to_string(index));
      SelectTab(tab, index);
    } else if (roll < 88) {
      ControlInfo c = Pick(controls);
      if (c.className == "button") {
        log.push_back("tap " + describe(c));
        // Set before the tap, since the import runs inside it. The id alone is not enough: the
        // button must be on the Tools page.
        if (c.id == kImportButton && page == PageWindow(PageKind::Tools)) importTried_ = true;
        Tap(c.window);
      } else if (c.className == "edit" || (c.className == "combobox" && Chance(50))) {
        std::u16string text = RandomText();
        log.push_back("type " + describe(c) + " " + Quote(text));
        TypeText(c.window, text);
      } else if (c.className == "combobox" || c.className == "listbox") {
        std::vector<int> positions;
        int n = static_cast<int>(c.items.size());
        // An empty list gives no positions; drawing from 0 to n - 1 would have an upper end below
        // the lower one.
        if (n > 0) {
          positions.push_back(Between(0, n - 1));
          if (c.multiSelect)
            for (int extra = Between(0, 3); extra > 0; --extra) positions.push_back(Between(0, n - 1));
          // The extra picks may repeat, and unique drops only neighbouring duplicates, so sorting
          // comes first: 3 1 3 becomes 1 3.
          std::sort(positions.begin(), positions.end());
          positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        }
        std::string text;
        for (int p : positions) text += " " + std::to_string(p);
        log.push_back("select " + describe(c) + text);
        SelectItems(c.window, positions);
      } else {
        log.push_back("tap " + describe(c));
        Tap(c.window);
      }
    } else if (roll < 92) {
      // Only what the control itself could send.
      ControlInfo c = Pick(controls);
      static const std::vector<int> buttonCodes = {BN_CLICKED};
      static const std::vector<int> editCodes = {0x100 /* EN_SETFOCUS */, EN_KILLFOCUS, EN_CHANGE};
      static const std::vector<int> listCodes = {1 /* SELCHANGE */, 2 /* DBLCLK */, 4 /* SETFOCUS */, LBN_KILLFOCUS};
      static const std::vector<int> comboCodes = {1 /* SELCHANGE */, 3 /* SETFOCUS */, 4 /* KILLFOCUS */,
                                                  5 /* EDITCHANGE */, CBN_DROPDOWN, 8 /* CLOSEUP */};
      int code = Pick(c.className == "edit"       ? editCodes
                      : c.className == "listbox"  ? listCodes
                      : c.className == "combobox" ? comboCodes
                                                  : buttonCodes);
      // A bare click notification can start an import just as a tap can.
      if (c.id == kImportButton && page == PageWindow(PageKind::Tools)) importTried_ = true;
      log.push_back("notify " + describe(c) + " " + std::to_string(code));
      NotifyParent(c.window, code);
    } else if (roll < 97) {
      if (page) {
        // Codes 0 to 8 run from SB_LINEUP to SB_ENDSCROLL. Half the requests carry a track
        // position from -10 to 80, so negative positions occur too.
        int code = Between(0, 8);
        std::optional<int> track;
        if (Chance(50)) track = Between(-10, 2 * 40);
        log.push_back("scroll " + std::to_string(code) + (track ? " " + std::to_string(*track) : ""));
        ScrollRequest(page, code, track);
      }
    } else if (roll < 98) {
      log.push_back("deactivate");
      LoseActivation();
    } else {
      log.push_back("ok");
      // SendMessageW returns only after the dialog has handled OK, so the checks below already see
      // the result.
      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    }

    if (host_ && !host_->violations.empty()) Fail("host callback: " + host_->violations.front());
    if (gDialog.popupOpen != 0) Fail("the popup-open flag stayed set after the action");
    // dialogInitialised is the dialog's own sign of being open; losing it after any other action
    // is a fault.
    if (!closing && !gDialog.dialogInitialised) Fail("the dialog closed though nobody closed it");
    // Once the dialog is closed these totals no longer compare with the baseline; Session compares
    // them with those from before the opening.
    if (gDialog.dialogInitialised && IsWindow(dialog)) {
      Counts now = Now();
      // Windows and kernel handles come back exactly; a page may hold one
      // more bitmap or icon (a preview) than it did at the first action.
      if (now.windows != opened_->windows || now.handles != opened_->handles || now.gdi > opened_->gdi + 4 ||
          now.icons > opened_->icons + 2)
        Fail("leak while open: " + now.Text() + "; at the first action: " + opened_->Text());
    }
    return true;
  }

  // Registry contents, answers and actions all draw from this one generator, so adding or removing
  // a single draw changes everything that follows for a given seed.
  std::mt19937 rng_;
  DeviceKind kind_;
  unsigned budget_ = 0;
  // Not owned: it points to the host on Session's stack.
  MonkeyHost* host_ = nullptr;
  ValueSnapshot before_;
  std::optional<Counts> opened_;
  bool importTried_ = false;  // an import may bring in any value, in range or not
  int stalls_ = 0;
};

// Not async-signal-safe, but the process is going down anyway and the seed
// is what matters.
void PrintCrashReport() {
  // The signal handlers stay installed after a run, so a later crash may arrive with no monkey to
  // report.
  if (!gCrashReport) return;
  std::string text = "crash in the monkey; " + gCrashReport->Report();
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

class OptionsMonkey : public DeviceTest, public ::testing::WithParamInterface<DeviceKind> {};

TEST_P(OptionsMonkey, RandomActionsLeakNothingAndSaveOnlyValuesInRange) {
  const DeviceKind kind = GetParam();
  DeviceProfile profile;
  if (kind.large) {
    profile.screenWidth = 480;
    profile.screenHeight = 640;
    profile.dpi = 192;
    profile.workAreaBottom = 588;
  }
  profile.omap.present = kind.omap;
  profile.clockStart = "2007-03-01 05:00:00";
  UseProfile(profile);
  UseVirtualClock(true);
  SetEventSink([](const std::string&) {});  // the control panel started after closings
  // The dialog state is global and outlives a test, so each device kind starts from a fresh one.
  gDialog = OptionsDialogState{};
  // Comes after UseProfile so that the scale is worked out for this kind's screen.
  ComputeDisplayScale();
  if (kind.phone) PutFile("\\Windows\\ril.dll", "");
  if (kind.language) {
    std::ifstream file(std::string(VT_SOURCE_DIR) + "/data/languages/german.txt", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    PutFile("\\Windows\\VTLanguage.dll", bytes.str());
  }
  PutFile("\\Windows\\Vantalo\\default.xml", "<Window/>");
  PutFile("\\My Documents\\settings.reg", "REGEDIT4\r\n");
  PutFile("\\Windows\\VTScreenSaver.exe", "");

  // Without an override each kind gets its own seed, using the same bits as AllKinds: omap and
  // large give 0x5eed0009. An override gives all kinds the same seed.
  const unsigned seed = EnvNumber("VT_MONKEY_SEED", 0x5eed0000u + static_cast<unsigned>(
                                                        (kind.omap ? 1 : 0) | (kind.phone ? 2 : 0) |
                                                        (kind.language ? 4 : 0) | (kind.large ? 8 : 0)));
  const unsigned actions = EnvNumber("VT_MONKEY_ACTIONS", kActionsPerKind);
  Monkey monkey(seed, kind);
  // Set before the handlers are installed, so a crash early in the run can already be reported.
  gCrashReport = &monkey;
  for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL})
    std::signal(signal, [](int number) {
      PrintCrashReport();
      // Restoring the default action and raising the signal again lets the process still die from
      // the original signal after the report.
      std::signal(number, SIG_DFL);
      std::raise(number);
    });
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(&PrintCrashReport);
#endif
  bool ok = monkey.Run(actions);
  // The monkey is a local object, so the global pointer must not outlive it.
  gCrashReport = nullptr;
  if (!ok) ADD_FAILURE() << monkey.failure << "\n" << monkey.Report();
  // Catches a run that stopped before spending its whole budget.
  EXPECT_EQ(monkey.performed, actions);
}

INSTANTIATE_TEST_SUITE_P(DeviceKinds, OptionsMonkey, ::testing::ValuesIn(AllKinds()),
                         [](const ::testing::TestParamInfo<DeviceKind>& info) { return KindName(info.param); });

}  // namespace
}  // namespace vt::test
