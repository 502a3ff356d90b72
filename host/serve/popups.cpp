/*
 * Puts modal popups on the device's screen and holds the caller until one is tapped.
 * ShowMessageBox and ShowFileBrowser each fill a Popup on their own stack, work out the layout and
 * pass it to RunPopup with a callback that adds the controls. RunPopup ties that Popup to the
 * window through GWL_USERDATA and pumps messages; PopupProc paints from it and writes the answer
 * back into it, and the caller then turns the answer into a result and an event. The Popup and its
 * fonts must therefore outlive the window.
 */
#include "serve/popups.h"

#include <algorithm>
#include <vector>

#include "options_dump.h"
#include "vt/device.h"
#include "vt/windows.h"

namespace host {
namespace {

constexpr const WCHAR* kPopupClass = u"VantaloServePopup";
constexpr COLORREF kCaptionBand = RGB(0, 88, 152);
constexpr COLORREF kCaptionText = RGB(255, 255, 255);
constexpr COLORREF kBody = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(0, 0, 0);
// These two ids must stay clear of the button ids such as IDOK and IDCANCEL, because PopupProc
// tells the controls apart by id alone.
constexpr int kListId = 100;
constexpr int kPathId = 101;
// A folder of more entries than this lists only the first ones.
constexpr size_t kMostEntries = 2000;

// Empty until SetPopupShownObserver fills it, so RunPopup tests it before calling.
std::function<void()>& ShownObserver() {
  static std::function<void()> observer;
  return observer;
}

// Pixels of a low-resolution screen, doubled on the others.
int Scale() {
  // A 240x320 screen gives 1 and a 480x640 one gives 2; one side over 320 is enough.
  return GetSystemMetrics(SM_CXSCREEN) > 320 || GetSystemMetrics(SM_CYSCREEN) > 320 ? 2 : 1;
}

// An entry of the file browser's list.
struct Entry {
  std::u16string name;
  bool folder;
};

// One popup on the screen: what it shows and, once tapped, its answer.
struct Popup {
  std::u16string caption;
  std::u16string text;  // the message, or the file browser's folder
  RECT textBox{};       // where the text is drawn, in client coordinates
  // Both fonts are borrowed from the Fonts object of the calling function, which deletes them.
  HFONT font = nullptr;
  HFONT boldFont = nullptr;
  bool answered = false;
  // The id of the tapped button; it means something only once answered is true.
  int answer = 0;
  // The file browser.
  bool browser = false;
  // Kept without a trailing backslash, except for the root, which is a lone one; Join and ParentOf
  // count on that form.
  std::u16string folder;
  std::vector<Entry> entries;  // as listed, after "[..]" when not at the root
  std::u16string chosen;       // the path field when OK was tapped
};

Popup* PopupOf(HWND window) { return reinterpret_cast<Popup*>(static_cast<uintptr_t>(GetWindowLongW(window, GWL_USERDATA))); }

HFONT MakeFont(int height, LONG weight) {
  // A negative lfHeight asks for the height of the characters rather than of the whole cell. The 7
  // units copied are the six letters of the face name and its terminator.
  LOGFONTW font{};
  font.lfHeight = -height;
  font.lfWeight = weight;
  std::char_traits<char16_t>::copy(font.lfFaceName, u"Tahoma", 7);
  return CreateFontIndirectW(&font);
}

// The root already ends in the separator, so it gets no second one: the root with "Temp" gives
// "\Temp", and that with "a" gives "\Temp\a".
std::u16string Join(const std::u16string& folder, const std::u16string& name) {
  return folder == u"\\" ? u"\\" + name : folder + u"\\" + name;
}

// "\Temp\a" gives "\Temp". "\Temp" has its only separator at index 0 and gives the root, as the
// root itself does.
std::u16string ParentOf(const std::u16string& folder) {
  const size_t slash = folder.find_last_of(u'\\');
  return slash == 0 || slash == std::u16string::npos ? u"\\" : folder.substr(0, slash);
}

bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // The failure value has every bit set, so it would pass the directory test if it were not ruled
  // out first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Lists the popup's folder into its list box: folders first, each group by name.
void ListFolder(HWND window, Popup& popup) {
  popup.entries.clear();
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW(Join(popup.folder, u"*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    // The limit is tested before the next entry is fetched, and it applies before sorting: a
    // larger folder shows the first 2000 entries in the order the file system returns them.
    do {
      popup.entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (popup.entries.size() < kMostEntries && FindNextFileW(find, &found));
    FindClose(find);
  }
  // Names compare by character code, so "Zoo" comes before "apple" within its group.
  std::sort(popup.entries.begin(), popup.entries.end(), [](const Entry& a, const Entry& b) {
    return a.folder != b.folder ? a.folder : a.name < b.name;
  });
  // Added after the sort so that it stays on top whatever the folder holds.
  if (popup.folder != u"\\") popup.entries.insert(popup.entries.begin(), Entry{u"..", true});
  HWND list = GetDlgItem(window, kListId);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  // Rows go in the order of entries, and the list box is created without LBS_SORT, so a row's
  // index is also its index in entries. EntryChosen relies on this.
  for (const Entry& e : popup.entries) {
    const std::u16string shown = e.folder ? u"[" + e.name + u"]" : e.name;
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  }
  popup.text = popup.folder;
  InvalidateRect(window, nullptr, TRUE);
}

// A tap on an entry: a folder opens, a file becomes the path to give.
void EntryChosen(HWND window, Popup& popup) {
  const LRESULT index = SendMessageW(GetDlgItem(window, kListId), LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL returns a negative value when no row is selected.
  if (index < 0 || static_cast<size_t>(index) >= popup.entries.size()) return;
  const Entry entry = popup.entries[static_cast<size_t>(index)];
  if (entry.folder) {
    popup.folder = entry.name == u".." ? ParentOf(popup.folder) : Join(popup.folder, entry.name);
    ListFolder(window, popup);
  } else {
    // The popup stays open: the path only lands in the edit field, where it can still be changed
    // before OK.
    SetWindowTextW(GetDlgItem(window, kPathId), Join(popup.folder, entry.name).c_str());
  }
}

void Paint(HWND window, Popup& popup) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client{};
  GetClientRect(window, &client);
  const int s = Scale();
  HBRUSH body = CreateSolidBrush(kBody), band = CreateSolidBrush(kCaptionBand);
  FillRect(dc, &client, body);
  RECT caption{client.left, client.top, client.right, client.top + 18 * s};
  FillRect(dc, &caption, band);
  DeleteObject(body);
  DeleteObject(band);
  SetBkMode(dc, TRANSPARENT);
  // The font selected at first is put back before EndPaint, so neither popup font is still in use
  // when Fonts deletes it.
  HGDIOBJ old = SelectObject(dc, popup.boldFont);
  SetTextColor(dc, kCaptionText);
  RECT title{caption.left + 4 * s, caption.top, caption.right - 4 * s, caption.bottom};
  DrawTextW(dc, popup.caption.c_str(), -1, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, popup.font);
  SetTextColor(dc, kText);
  RECT text = popup.textBox;
  // A message wraps and is centred, while the browser's folder stays on one line. DT_NOPREFIX
  // draws an ampersand as itself instead of underlining the next letter.
  DrawTextW(dc, popup.text.c_str(), -1, &text,
            (popup.browser ? DT_LEFT | DT_SINGLELINE : DT_CENTER | DT_WORDBREAK) | DT_NOPREFIX);
  SelectObject(dc, old);
  EndPaint(window, &paint);
}

LRESULT PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Popup* popup = PopupOf(window);
  // No Popup is attached while CreateWindowExW is still running, so the messages of creation take
  // the default path.
  if (!popup) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: Paint(window, *popup); return 0;
    case WM_COMMAND:
      // BN_CLICKED is 0, so the second branch also has to exclude the list and the edit field by
      // id, or a notification of theirs with code 0 would count as an answer.
      if (LOWORD(wParam) == kListId && HIWORD(wParam) == LBN_SELCHANGE) {
        EntryChosen(window, *popup);
      } else if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) != kListId && LOWORD(wParam) != kPathId) {
        if (popup->browser && LOWORD(wParam) == IDOK) {
          // OK gives the path field; with nothing chosen yet it does nothing.
          WCHAR path[1024] = {};
          // The count includes the terminator, so at most 1023 characters of the path are taken.
          GetWindowTextW(GetDlgItem(window, kPathId), path, 1024);
          popup->chosen = path;
          if (popup->chosen.empty()) return 0;
        }
        // The window is not destroyed here; the loop in RunPopup sees the flag once the current
        // dispatch returns, and destroys it.
        popup->answered = true;
        popup->answer = LOWORD(wParam);
      }
      return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

void RegisterPopupClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSW wc{};
  wc.lpfnWndProc = PopupProc;
  wc.lpszClassName = kPopupClass;
  // Set only when registration succeeds, so a failed attempt is repeated for the next popup.
  registered = RegisterClassW(&wc) != 0;
}

HWND Control(HWND parent, const WCHAR* className, const WCHAR* text, DWORD style, RECT box, int id, HFONT font) {
  HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, box.left, box.top,
                                 box.right - box.left, box.bottom - box.top, parent,
                                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  // The control uses the font without owning it, so the font has to live until the popup window is
  // destroyed.
  if (control) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

// Buttons of equal width, centred on a line of the popup.
void AddButtons(HWND window, const std::vector<BoxButton>& buttons, int width, int top, HFONT font) {
  const int s = Scale(), buttonWidth = 56 * s, gap = 8 * s;
  // With scale 1, width 224 and two buttons this is 2 * 56 + 8 = 120, so the first button starts
  // at 52 and the second at 116.
  const int all = static_cast<int>(buttons.size()) * buttonWidth + (static_cast<int>(buttons.size()) - 1) * gap;
  int left = (width - all) / 2;
  for (const BoxButton& b : buttons) {
    Control(window, u"button", vt::FromUtf8(b.label).c_str(), BS_PUSHBUTTON,
            RECT{left, top, left + buttonWidth, top + 20 * s}, b.id, font);
    left += buttonWidth + gap;
  }
}

// Shows the popup window, disables its owner's window as a modal box does,
// and waits for a button; false when the device was switched off meanwhile.
bool RunPopup(HWND owner, RECT box, Popup& popup, const std::function<void(HWND)>& addControls) {
  RegisterPopupClass();
  HWND ownerTop = owner;
  // Climbs from a control to the window that holds it and stops at the first one without WS_CHILD.
  // GetParent would go on from there to that window's owner, which is not the one to disable.
  while (ownerTop && GetParent(ownerTop) && (GetWindowLongW(ownerTop, GWL_STYLE) & WS_CHILD))
    ownerTop = GetParent(ownerTop);
  // An owner already disabled, for example by an outer popup, is left alone here and is not
  // enabled at the end either.
  const bool disabled = ownerTop && IsWindowEnabled(ownerTop);
  if (disabled) EnableWindow(ownerTop, FALSE);
  HWND window = CreateWindowExW(WS_EX_TOPMOST, kPopupClass, popup.caption.c_str(), WS_POPUP | WS_BORDER, box.left,
                                box.top, box.right - box.left, box.bottom - box.top, ownerTop, nullptr, nullptr,
                                nullptr);
  bool answered = false;
  if (window) {
    // Has to precede the first paint, since PopupProc can only draw from the attached Popup.
    SetWindowLongW(window, GWL_USERDATA, static_cast<LONG>(reinterpret_cast<uintptr_t>(&popup)));
    addControls(window);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    vt::PumpMessages();
    // Runs after the popup is painted and before the wait. RunServeDevice installs AnswerWaiting
    // here, which answers the request that opened the popup; that request could otherwise get no
    // reply until somebody taps.
    if (ShownObserver()) ShownObserver()();
    MSG msg;
    while (!popup.answered && IsWindow(window)) {
      if (!GetMessageW(&msg, nullptr, 0, 0)) {
        // A WM_QUIT taken by this loop was meant for the loop outside, so it is posted again. When
        // the device is switched off, nothing is posted.
        if (msg.message == WM_QUIT && !vt::DeviceSwitchedOff()) PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      DispatchMessageW(&msg);
    }
    answered = popup.answered;
    if (IsWindow(window)) DestroyWindow(window);
  }
  // The owner may have been destroyed while the popup waited, hence the second test.
  if (disabled && IsWindow(ownerTop)) EnableWindow(ownerTop, TRUE);
  return answered;
}

// Creates both fonts where it is declared and deletes them at the end of the caller's scope, after
// RunPopup has destroyed the window that used them.
struct Fonts {
  HFONT plain = MakeFont(11 * Scale(), FW_NORMAL);
  HFONT bold = MakeFont(11 * Scale(), FW_BOLD);
  ~Fonts() {
    DeleteObject(plain);
    DeleteObject(bold);
  }
};

}  // namespace

void SetPopupShownObserver(std::function<void()> observer) { ShownObserver() = std::move(observer); }

int ShowMessageBox(const vt::MessageBoxRequest& request) {
  const std::vector<BoxButton> buttons = MessageBoxButtons(request.type);
  const int s = Scale(), screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  Fonts fonts;
  Popup popup;
  popup.caption = request.caption;
  popup.text = request.text;
  popup.font = fonts.plain;
  popup.boldFont = fonts.bold;
  const int width = screenWidth - 16 * s;
  // The text's height as it wraps in the box.
  RECT measured{0, 0, width - 16 * s, 0};
  // There is no window yet, so the text is measured on a memory DC. Font, width and wrapping flags
  // must match those in Paint, or the lines would break differently from the height reserved for
  // them.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, fonts.plain);
  DrawTextW(dc, popup.text.c_str(), -1, &measured, DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteDC(dc);
  // On a 240x320 screen a text 40 high occupies 26 to 66, the buttons start at 74, the box is 102
  // high and its top is at 109. Text taller than half the screen is cut to that half, which leaves
  // room for the buttons.
  const int textTop = 18 * s + 8 * s, textHeight = std::min<int>(measured.bottom - measured.top, screenHeight / 2);
  popup.textBox = RECT{8 * s, textTop, width - 8 * s, textTop + textHeight};
  const int buttonsTop = popup.textBox.bottom + 8 * s, height = buttonsTop + 20 * s + 8 * s;
  const RECT box{8 * s, std::max(0, (screenHeight - height) / 2), 8 * s + width,
                 std::max(0, (screenHeight - height) / 2) + height};
  const bool answered = RunPopup(request.owner, box, popup, [&](HWND window) {
    AddButtons(window, buttons, width, buttonsTop, fonts.plain);
  });
  // The first button stands when nothing below matches, as in a box with only OK that is switched
  // off. The list must not be empty. A window that could not be created takes the same path as a
  // switched-off device, and if the box has both No and Cancel, the later one in the list wins.
  BoxButton chosen = buttons.front();
  if (answered) {
    for (const BoxButton& b : buttons)
      if (b.id == popup.answer) chosen = b;
  } else {
    // Switched off: the box is gone without a tap; nothing may be confirmed.
    for (const BoxButton& b : buttons)
      if (b.id == IDNO || b.id == IDCANCEL) chosen = b;
  }
  vt::EmitEvent(MessageBoxEvent(request, chosen.word, false).dump(-1, ' ', false,
                                                                  nlohmann::ordered_json::error_handler_t::replace));
  return chosen.id;
}

std::optional<std::u16string> ShowFileBrowser(const vt::FileBrowserRequest& request) {
  const int s = Scale(), screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  Fonts fonts;
  Popup popup;
  popup.browser = true;
  popup.caption = request.title.empty() ? u"Open" : request.title;
  popup.font = fonts.plain;
  popup.boldFont = fonts.bold;
  // A start folder that is missing or is not a folder falls back to the root. The loop below
  // strips trailing backslashes but leaves the root's own.
  popup.folder = !request.initialDir.empty() && IsFolder(request.initialDir) ? request.initialDir : u"\\";
  while (popup.folder.size() > 1 && popup.folder.back() == u'\\') popup.folder.pop_back();
  const int width = screenWidth - 8 * s, height = screenHeight - 24 * s;
  popup.textBox = RECT{4 * s, 18 * s + 2 * s, width - 4 * s, 18 * s + 16 * s};
  // Laid out from the bottom up, so the list takes what remains. On a 240x320 screen the popup is
  // 232x296, the buttons start at 270, the path field at 246, and the list runs from 36 to 242.
  const int buttonsTop = height - 26 * s, pathTop = buttonsTop - 24 * s;
  const RECT box{4 * s, 12 * s, 4 * s + width, 12 * s + height};
  const bool answered = RunPopup(request.owner, box, popup, [&](HWND window) {
    Control(window, u"listbox", u"", LBS_NOTIFY | WS_VSCROLL | WS_BORDER,
            RECT{4 * s, popup.textBox.bottom + 2 * s, width - 4 * s, pathTop - 4 * s}, kListId, fonts.plain);
    Control(window, u"edit", u"", WS_BORDER | ES_AUTOHSCROLL, RECT{4 * s, pathTop, width - 4 * s, pathTop + 18 * s},
            kPathId, fonts.plain);
    AddButtons(window, MessageBoxButtons(MB_OKCANCEL), width, buttonsTop, fonts.plain);
    // Comes last because it fills the list box, which must exist by then.
    ListFolder(window, popup);
  });
  std::optional<std::u16string> result;
  // Stays empty on Cancel, on a switched-off device and when the window could not be created.
  // After OK the path is never empty, but it is passed on as entered, without a check that such a
  // file exists.
  if (answered && popup.answer == IDOK) result = popup.chosen;
  vt::EmitEvent(FileBrowserEvent(request, result).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  return result;
}

}  // namespace host
