/*
 * Turns the state of the open options dialog, and the popups a person answers, into JSON event
 * objects. DialogDump covers the tabs and the header, PageDump one page with its controls; both
 * look up the windows afresh through options_dialog.h, so no state is kept here between calls.
 * With no dialog open the objects keep their shape and carry null, -1 or empty lists. The
 * functions only build and return the objects; printing is left to the caller. The ordered JSON
 * type keeps the keys in the order they are written here.
 */
#include "options_dump.h"

#include "vt/commctrl.h"
#include "vt/device.h"
#include "vt/person.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

Json RectJson(int x, int y, int w, int h) { return Json::array({x, y, w, h}); }

// Whether a control shows on its page, whether or not the page is the one in
// front: it and every window between it and the page have WS_VISIBLE.
bool ShowsOnPage(HWND control, HWND page) {
  // IsWindowVisible would not do, since it also tests the page and its ancestors: controls of a
  // hidden page would all read as hidden.
  for (HWND w = control; w && w != page; w = GetParent(w))
    if (!(static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)) & WS_VISIBLE)) return false;
  return true;
}

Json ControlJson(const vt::ControlInfo& control, HWND page) {
  Json items = Json::array();
  for (const std::u16string& item : control.items) items.push_back(vt::ToUtf8(item));
  Json selected;
  // A multi-select list gives an array without negative positions, so {2, -1} becomes [2] and no
  // selection becomes []. Other controls give a single number, -1 when nothing is selected.
  if (control.multiSelect) {
    selected = Json::array();
    for (int position : control.selected)
      if (position >= 0) selected.push_back(position);
  } else {
    selected = control.selected.empty() ? -1 : control.selected.front();
  }
  return Json{{"id", control.id},
              {"class", control.className},
              {"visible", ShowsOnPage(control.window, page)},
              {"enabled", control.enabled},
              {"checked", control.checked},
              {"text", vt::ToUtf8(control.text)},
              {"items", std::move(items)},
              {"selected", std::move(selected)},
              {"top", control.top},
              {"rect", RectJson(control.rect.x, control.rect.y, control.rect.w, control.rect.h)}};
}

Json HeaderJson() {
  auto header = LastHeaderPaint();
  // Null when no dialog is open or its header has not been painted since it opened.
  if (!header) return nullptr;
  // RECT holds edges while the dump gives sizes: left 10 and right 110 become x 10 and width 100.
  const RECT& r = header->rect;
  // A COLORREF keeps red in its lowest byte, so 0x000000FF is dumped as [255, 0, 0].
  return Json{{"text", vt::ToUtf8(header->text)},
              {"rect", RectJson(r.left, r.top, r.right - r.left, r.bottom - r.top)},
              {"format", header->format},
              {"face", vt::ToUtf8(header->fontFace)},
              {"height", header->fontHeight},
              {"weight", header->fontWeight},
              {"color", Json::array({GetRValue(header->color), GetGValue(header->color), GetBValue(header->color)})}};
}

}  // namespace

Json PageDump(const PageRef& page) {
  SCROLLINFO scroll{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS, 0, 0, 0, 0, 0};
  // A page without a window, or one whose scroll data cannot be read, reports zeros for range and
  // position.
  if (!page.window || !GetScrollInfo(page.window, SB_VERT, &scroll)) scroll.nMin = scroll.nMax = scroll.nPos = 0;
  // ShownPage gives only pages that have a window, so a page whose window is null is never dumped
  // as visible.
  auto shown = ShownPage();
  Json controls = Json::array();
  if (page.window)
    for (const vt::ControlInfo& control : vt::DescribeControls(page.window)) controls.push_back(ControlJson(control, page.window));
  return Json{{"event", "dump"},
              {"page", page.name},
              {"tab", page.tab},
              {"visible", shown && shown->window == page.window},
              {"scroll", Json{{"min", scroll.nMin}, {"max", scroll.nMax}, {"pos", scroll.nPos}}},
              {"controls", std::move(controls)}};
}

Json DialogDump() {
  Json tabs = Json::array();
  // Stays -1 without a tab control, the same value TCM_GETCURSEL gives when no tab is selected.
  int current = -1;
  HWND dialog = OpenDialog();
  if (HWND tab = DialogTabControl()) {
    vt::ControlInfo info = vt::DescribeControl(tab);
    for (const std::u16string& item : info.items) tabs.push_back(vt::ToUtf8(item));
    current = static_cast<int>(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
  }
  return Json{{"event", "dump"},
              {"dialog", Json{{"open", dialog != nullptr}, {"tabs", std::move(tabs)}, {"current", current},
                              {"header", HeaderJson()}}}};
}

std::vector<BoxButton> MessageBoxButtons(UINT type) {
  // The mask drops the icon, default-button and topmost bits, so MB_YESNO | MB_TOPMOST still gives
  // yes and no. MB_OK and unlisted types take the default, a single OK.
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "ok", "OK"}, {IDCANCEL, "cancel", "Cancel"}};
    case MB_YESNO: return {{IDYES, "yes", "Yes"}, {IDNO, "no", "No"}};
    case MB_YESNOCANCEL: return {{IDYES, "yes", "Yes"}, {IDNO, "no", "No"}, {IDCANCEL, "cancel", "Cancel"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "retry", "Retry"}, {IDCANCEL, "cancel", "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "abort", "Abort"}, {IDRETRY, "retry", "Retry"}, {IDIGNORE, "ignore", "Ignore"}};
    default: return {{IDOK, "ok", "OK"}};
  }
}

Json MessageBoxEvent(const vt::MessageBoxRequest& request, const char* answer, bool queued) {
  // An owner that is a page, or lies inside one, names that page. For any other owner the event
  // says "dialog" and names the page shown at the moment, or null if there is none.
  std::string pageName = PageNameOf(request.owner);
  const bool ownedByPage = !pageName.empty();
  if (!ownedByPage)
    if (auto shown = ShownPage()) pageName = shown->name;
  return Json{{"event", "message-box"},
              {"owner", ownedByPage ? "page" : "dialog"},
              {"page", pageName.empty() ? Json(nullptr) : Json(pageName)},
              {"text", vt::ToUtf8(request.text)},
              {"caption", vt::ToUtf8(request.caption)},
              {"buttons", vt::ButtonsName(request.type)},
              {"topmost", (request.type & MB_TOPMOST) != 0},
              {"answer", answer},
              {"queued", queued}};
}

// A cancelled browser gives null, which stays distinct from an empty path, written as "".
Json FileBrowserEvent(const vt::FileBrowserRequest& request, const std::optional<std::u16string>& result) {
  return Json{{"event", "file-browser"},
              {"title", vt::ToUtf8(request.title)},
              {"initialDir", vt::ToUtf8(request.initialDir)},
              {"result", result ? Json(vt::ToUtf8(*result)) : Json(nullptr)}};
}

}  // namespace host
