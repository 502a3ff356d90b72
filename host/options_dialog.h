// The host plug-in stand-in's options dialog: its own template (tab control
// 1501; command 1 comes from the title bar's OK button), run modally with the
// library's OptionsDialogProc, and what the person sees of it: the pages by
// their built-in tab titles, the shown page, the painted header.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vt/windows.h"

namespace host {

struct OptionsRunSettings {
  bool hostRecord = false;  // pass a host options record whose word at byte 84 is Flags
  bool shift = false;       // the General-page shift flag
  bool registerHost = true; // register HostState and HostCallbacks before opening
};

// Registers the host (unless told not to) and runs the dialog until it ends
// or the device is switched off. When it ends: prints {"event":"dialog-end"}
// and, with a host record, stores the record's Flags into the registry and
// prints {"event":"host-record"}. False with a message when it cannot open.
bool RunOptionsDialog(const OptionsRunSettings& settings, std::string& error);

// The open dialog, or null.
HWND OpenDialog();
HWND DialogTabControl();

struct PageRef {
  std::string name;  // built-in tab title
  int tab = -1;
  HWND window = nullptr;
};
// The pages of the open dialog in tab order (none after the fatal error of opening).
std::vector<PageRef> DialogPages();
// The page a person sees, if any.
std::optional<PageRef> ShownPage();
// A page by its built-in tab title, ignoring letter case.
std::optional<PageRef> FindPage(std::string_view name);
// The page that holds this window (or is it), else empty.
std::string PageNameOf(HWND window);

// The header as last painted: text, rectangle, format, font and colour.
struct HeaderPaint {
  std::u16string text;
  RECT rect{};
  UINT format = 0;
  LONG fontHeight = 0;
  LONG fontWeight = 0;
  std::u16string fontFace;
  COLORREF color = 0;
};
std::optional<HeaderPaint> LastHeaderPaint();

}  // namespace host
