// The person at the device: acting on controls as a finger does, and looking
// at them for dumps.
#include <deque>

#include "vt/device.h"
#include "user/window_manager.h"

namespace vt::wm {
namespace {

NoticeObserver& Observer() {
  static NoticeObserver observer;
  return observer;
}

// A control a person can reach: live, shown and enabled, with every ancestor.
Window* Reachable(HWND control, ActResult& result) {
  Window* w = Find(control);
  if (!w) {
    result = ActResult::noControl;
    return nullptr;
  }
  if (!IsVisible(w)) {
    result = ActResult::hidden;
    return nullptr;
  }
  if (!IsEnabled(w)) {
    result = ActResult::disabled;
    return nullptr;
  }
  result = ActResult::done;
  return w;
}

std::string KindName(const Window* w) {
  if (IsButton(w)) return "button";
  if (IsEdit(w)) return "edit";
  if (IsComboBox(w)) return "combobox";
  if (IsListBox(w)) return "listbox";
  if (IsTabControl(w)) return "tab";
  std::u16string name = ClassNameOf(w);
  for (char16_t& c : name)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
  return ToUtf8(name);
}

}  // namespace

void Notice(const DeviceNotice& notice) {
  if (Observer()) {
    try {
      Observer()(notice);
    } catch (...) {
    }
  }
}

}  // namespace vt::wm

namespace vt {

using namespace wm;

void SetNoticeObserver(NoticeObserver observer) { Observer() = std::move(observer); }

const char* ActResultText(ActResult result) {
  switch (result) {
    case ActResult::done: return "done";
    case ActResult::noControl: return "no such control";
    case ActResult::hidden: return "the control is not visible";
    case ActResult::disabled: return "the control is disabled";
    case ActResult::wrongKind: return "the control does not take this action";
    case ActResult::badPosition: return "no entry at that position";
  }
  return "unknown";
}

HWND FindControl(HWND window, int id) {
  Window* root = Find(window);
  if (!root) return nullptr;
  std::deque<Window*> pending(root->children.begin(), root->children.end());
  while (!pending.empty()) {
    Window* w = pending.front();
    pending.pop_front();
    if (w->id == id) return w->handle;
    pending.insert(pending.end(), w->children.begin(), w->children.end());
  }
  return nullptr;
}

ActResult Tap(HWND control) {
  ActResult result;
  Window* w = Reachable(control, result);
  if (!w) return result;
  if (IsButton(w)) return ButtonTap(w) ? ActResult::done : ActResult::wrongKind;
  return ActResult::wrongKind;
}

ActResult TypeText(HWND control, std::u16string_view text) {
  ActResult result;
  Window* w = Reachable(control, result);
  if (!w) return result;
  if (IsEdit(w)) return EditType(w, text) ? ActResult::done : ActResult::wrongKind;
  if (IsComboBox(w)) return ComboType(w, text) ? ActResult::done : ActResult::wrongKind;
  return ActResult::wrongKind;
}

ActResult SelectItems(HWND control, std::span<const int> positions) {
  ActResult result;
  Window* w = Reachable(control, result);
  if (!w) return result;
  if (IsListBox(w)) return ListSelect(w, positions) ? ActResult::done : ActResult::badPosition;
  if (IsComboBox(w)) {
    if (positions.size() != 1) return ActResult::badPosition;
    return ComboSelect(w, positions.front()) ? ActResult::done : ActResult::badPosition;
  }
  return ActResult::wrongKind;
}

ActResult SelectTab(HWND tabControl, int index) {
  ActResult result;
  Window* w = Reachable(tabControl, result);
  if (!w) return result;
  if (!IsTabControl(w)) return ActResult::wrongKind;
  return TabSelect(w, index) ? ActResult::done : ActResult::badPosition;
}

ActResult NotifyParent(HWND control, int code) {
  ActResult result;
  Window* w = Reachable(control, result);
  if (!w) return result;
  wm::NotifyParent(w, static_cast<WORD>(code));
  return ActResult::done;
}

void ScrollRequest(HWND window, int code, std::optional<int> trackPosition) {
  Window* w = Find(window);
  if (!w) return;
  if (trackPosition) SetTrackPosition(w->vscroll, *trackPosition);
  int position = trackPosition ? *trackPosition : w->vscroll.pos;
  Send(w, WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)), 0);
}

void TapScreen(int x, int y) {
  HWND target = GetCapture();
  if (!target) target = WindowFromPoint(POINT{x, y});
  Window* w = Find(target);
  if (!w || !IsEnabled(w)) return;
  POINT p{x, y};
  ScreenToClient(target, &p);
  if (TapVerticalBar(w, p)) return;
  LPARAM at = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
  Send(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
  if ((w = Find(target)) != nullptr) Send(w, WM_LBUTTONUP, 0, at);
}

ControlInfo DescribeControl(HWND control) {
  ControlInfo info{};
  Window* w = Find(control);
  if (!w) return info;
  info.window = control;
  info.id = w->id;
  info.className = KindName(w);
  info.visible = IsVisible(w);
  info.enabled = IsEnabled(w);
  info.checked = IsButton(w) && Send(w, BM_GETCHECK, 0, 0) == BST_CHECKED;
  LRESULT length = Send(w, WM_GETTEXTLENGTH, 0, 0);
  std::u16string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, u'\0');
  LRESULT got = Send(w, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, length)));
  info.text = std::move(text);
  info.selected = {-1};
  if (IsComboBox(w)) DescribeComboItems(w, info);
  if (IsListBox(w)) DescribeListItems(w, info);
  if (IsTabControl(w)) DescribeTabItems(w, info);
  info.rect = {w->rect.left, w->rect.top, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return info;
}

std::vector<ControlInfo> DescribeControls(HWND window) {
  std::vector<ControlInfo> controls;
  Window* root = Find(window);
  if (!root) return controls;
  std::deque<HWND> pending;
  for (Window* child : root->children) pending.push_back(child->handle);
  while (!pending.empty()) {
    HWND handle = pending.front();
    pending.pop_front();
    Window* w = Find(handle);
    if (!w) continue;
    for (Window* child : w->children) pending.push_back(child->handle);
    controls.push_back(DescribeControl(handle));
  }
  return controls;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  for (Window* w : TopLevels()) windows.push_back(w->handle);
  return windows;
}

}  // namespace vt
