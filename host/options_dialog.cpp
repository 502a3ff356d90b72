#include "options_dialog.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "host_plugin.h"
#include "options/dialog.h"
#include "options_host.h"
#include "resources/about_controls.h"
#include "resources/call_times_controls.h"
#include "resources/general_controls.h"
#include "resources/omap_apps_controls.h"
#include "resources/omap_controls.h"
#include "resources/tools_controls.h"
#include "resources/tray_launch_controls.h"
#include "vt/commctrl.h"
#include "vt/device.h"
#include "vt/draw_log.h"
#include "vt/person.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

constexpr WORD kOrdinalOptionsDialogProc = 243;

// The host's own template: the frame sizes it to the full screen and gives it
// the title bar's OK button, so only the tab control is needed.
constexpr VtDialogItem kHostDialogItems[] = {
    // class         caption  id              style                           x  y  cx   cy
    {WC_TABCONTROLW, nullptr, OptionsDialogId::Tabs, WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 160, 180},
};
constexpr VtDialogTemplate kHostDialog = {WS_POPUP | WS_VISIBLE, 0, 0, 160, 197, u"Vantalo", u"Tahoma", 8,
                                          kHostDialogItems};

// Each page by its built-in tab title and a control that only its template has.
struct PageKindInfo {
  const char* name;
  int markerId;
};
// name          marker control
constexpr PageKindInfo kGeneral = {"General", GeneralId::MobileOperator};
constexpr PageKindInfo kTools = {"Tools", ToolsId::BackLightList};
constexpr PageKindInfo kOmap = {"Omap", OmapId::SetSpeedCheck};
constexpr PageKindInfo kOmapApps = {"Omap Apps", OmapAppsId::Speed};
constexpr PageKindInfo kCallTimes = {"CallTimes", CallTimesId::RoundCounter};
constexpr PageKindInfo kTrayLaunch = {"TrayLaunch", TrayLaunchId::TrayIcons};
constexpr PageKindInfo kAbout = {"About", AboutId::Title};

// The dialog and what its run keeps.
struct DialogRunState {
  HWND dialog = nullptr;
  DLGPROC proc = nullptr;
  int painting = 0;  // inside the dialog's WM_PAINT: a text drawn now is the header
  std::optional<HeaderPaint> header;
};

DialogRunState& Run() {
  static DialogRunState state;
  return state;
}

// Forwards everything to OptionsDialogProc; only notes which window is the
// dialog and when its header is being painted.
BOOL HostDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogRunState& run = Run();
  if (message == WM_INITDIALOG) {
    run.dialog = dialog;
    run.header.reset();
  }
  if (message != WM_PAINT) return run.proc(dialog, message, wParam, lParam);
  ++run.painting;
  BOOL result = run.proc(dialog, message, wParam, lParam);
  --run.painting;
  return result;
}

void ObserveHeader(const vt::DrawTextRecord& record) {
  DialogRunState& run = Run();
  if (run.painting == 0) return;
  run.header = HeaderPaint{record.text,       record.rect,     record.format, record.fontHeight,
                           record.fontWeight, record.fontFace, record.color};
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string HexWord(DWORD word) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(word));
  return text;
}

std::string NamePageForHost(HWND page) { return PageNameOf(page); }

}  // namespace

HWND OpenDialog() {
  DialogRunState& run = Run();
  if (!run.dialog || !IsWindow(run.dialog) || Storage().dialogOpen == 0) return nullptr;
  return run.dialog;
}

HWND DialogTabControl() {
  HWND dialog = OpenDialog();
  return dialog ? GetDlgItem(dialog, OptionsDialogId::Tabs) : nullptr;
}

std::vector<PageRef> DialogPages() {
  std::vector<PageRef> pages;
  HWND tab = DialogTabControl();
  if (!tab) return pages;
  const size_t count = static_cast<size_t>(std::max<LRESULT>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 0));
  // The tabs the frame creates, in order: "Omap" and "Omap Apps" when the
  // frame stored 1 from IsOmapProcessor (it does so before their tabs exist),
  // "CallTimes" when the phone library is there. While the tabs are still
  // being made (a message box during opening) the ones made so far are a
  // prefix of the list.
  const bool omap = Storage().omapPresent == 1;
  const bool phone = GetFileAttributesW(u"\\Windows\\ril.dll") != INVALID_FILE_ATTRIBUTES;
  std::vector<const PageKindInfo*> kinds = {&kGeneral, &kTools};
  if (omap) kinds.insert(kinds.end(), {&kOmap, &kOmapApps});
  if (phone) kinds.push_back(&kCallTimes);
  kinds.insert(kinds.end(), {&kTrayLaunch, &kAbout});
  if (count > kinds.size()) return pages;
  kinds.resize(count);
  for (size_t i = 0; i < kinds.size(); ++i) {
    PageRef ref{kinds[i]->name, static_cast<int>(i), nullptr};
    for (HWND child = GetWindow(tab, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      if (GetDlgItem(child, kinds[i]->markerId)) {
        ref.window = child;
        break;
      }
    }
    pages.push_back(std::move(ref));
  }
  return pages;
}

// Every page starts out visible, the first lying over the others: the one a
// person sees is the topmost visible page.
std::optional<PageRef> ShownPage() {
  std::vector<PageRef> pages = DialogPages();
  for (HWND child = GetWindow(DialogTabControl(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    for (PageRef& page : pages)
      if (page.window == child) return page;
  }
  return std::nullopt;
}

std::optional<PageRef> FindPage(std::string_view name) {
  for (PageRef& page : DialogPages())
    if (EqualsIgnoringCase(page.name, name)) return page;
  return std::nullopt;
}

std::string PageNameOf(HWND window) {
  for (const PageRef& page : DialogPages())
    if (page.window && (page.window == window || IsChild(page.window, window))) return page.name;
  return {};
}

std::optional<HeaderPaint> LastHeaderPaint() { return OpenDialog() ? Run().header : std::nullopt; }

bool RunOptionsDialog(const OptionsRunSettings& settings, std::string& error) {
  if (!LoadOptRes(error)) return false;
  DialogRunState& run = Run();
  run.proc = OptResExportAs<DLGPROC>(kOrdinalOptionsDialogProc);
  if (!run.proc) {
    error = "VTOptRes.dll has no export 243; rebuild the library";
    return false;
  }
  if (settings.registerHost && !RegisterOptionsHost(error)) return false;
  Storage().generalShift = settings.shift ? 1 : 0;
  SetPageNamer(&NamePageForHost);
  vt::SetDrawTextObserver(&ObserveHeader);

  // The host's own record; the library uses only the word at byte offset 84.
  std::array<BYTE, 128> record{};
  LPARAM param = 0;
  if (settings.hostRecord) {
    DWORD flags = 0;
    ReadStoredWord(0, flags);
    std::memcpy(record.data() + kHostRecordFlagsOffset, &flags, sizeof flags);
    param = reinterpret_cast<LPARAM>(record.data());
  }

  int result = DialogBoxIndirectParamW(nullptr, &kHostDialog, nullptr, &HostDialogProc, param);
  run.dialog = nullptr;
  run.header.reset();
  // -1: the script ended while the dialog was open, as when the device is
  // switched off; nothing of the dialog is kept.
  if (result == -1 && vt::DeviceSwitchedOff()) return true;
  vt::EmitEvent(Json{{"event", "dialog-end"}, {"result", result}}.dump());
  if (settings.hostRecord) {
    DWORD flags = 0;
    std::memcpy(&flags, record.data() + kHostRecordFlagsOffset, sizeof flags);
    if (!WriteStoredWord(0, flags)) {
      error = "cannot store Flags of the host record in the registry";
      return false;
    }
    vt::EmitEvent(Json{{"event", "host-record"}, {"flags", HexWord(flags)}}.dump());
  }
  return true;
}

}  // namespace host
