#include "serve/device.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "host_plugin.h"
#include "options_dialog.h"
#include "options_dump.h"
#include "serve/popups.h"
#include "theme_adapt.h"
#include "today_picture.h"
#include "vt/device.h"
#include "vt/draw_log.h"
#include "vt/person.h"
#include "vt/program_runner.h"
#include "vt/windows.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

// A request line longer than this is refused; the server's are far shorter.
constexpr size_t kMaxRequestLine = 1024 * 1024;
// Below the work area the Today screen shows the menu bar.
constexpr uint32_t kTodayBackground = 0x00FFFFFF;
constexpr uint32_t kMenuBar = 0x00404040;

// ---- Output: answers and events, one line each, from any thread ------------------

std::mutex& OutputLock() {
  static std::mutex lock;
  return lock;
}

void WriteAll(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, data, size);
    if (n <= 0) return;  // the server is gone: nobody reads any more
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void WriteLine(const std::string& line, const std::string* bytes = nullptr) {
  std::lock_guard<std::mutex> guard(OutputLock());
  WriteAll(line.data(), line.size());
  WriteAll("\n", 1);
  if (bytes) WriteAll(bytes->data(), bytes->size());
}

std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// ---- Requests waiting for the device to settle ------------------------------------

struct Request {
  int id = 0;
  bool answered = false;
};

// Requests under way on the UI thread (and an opening that waits for its
// dialog), innermost last: a popup that shows answers them all.
std::vector<std::shared_ptr<Request>>& Waiting() {
  static std::vector<std::shared_ptr<Request>> waiting;
  return waiting;
}

void Answer(Request& request, Json body, const std::string* png = nullptr) {
  if (request.answered) return;
  request.answered = true;
  Json line{{"reply", request.id}};
  line.update(body);
  WriteLine(Dump(line), png);
}

void AnswerWaiting() {
  for (const auto& request : Waiting()) Answer(*request, Json{{"ok", true}, {"popup", true}});
}

void StopWaiting(const std::shared_ptr<Request>& request) { std::erase(Waiting(), request); }

Json Failure(const std::string& message) { return Json{{"ok", false}, {"error", message}}; }

// ---- The device's state -------------------------------------------------------------

struct DeviceState {
  ThemeExports exports{};
  std::shared_ptr<Request> opening;  // an opening asked for, not yet begun
  bool quitting = false;
};

DeviceState& Device() {
  static DeviceState state;
  return state;
}

int Scale() { return GetSystemMetrics(SM_CXSCREEN) > 320 || GetSystemMetrics(SM_CYSCREEN) > 320 ? 2 : 1; }

void PaintPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&msg);
}

// The platform paints a window when it asks to be painted, whatever lies over
// it: a popup over the dialog is covered again when a control below repaints.
// The windows over the lowest shown one are painted again, bottom up, so that
// the picture shows each over what lies below, as the device's screen does.
void PaintInZOrder() {
  PaintPending();
  std::vector<HWND> shown;  // topmost first
  for (HWND window : vt::TopLevelWindows())
    if (IsWindowVisible(window)) shown.push_back(window);
  if (shown.size() < 2) return;
  for (auto it = shown.rbegin() + 1; it != shown.rend(); ++it) {
    InvalidateRect(*it, nullptr, TRUE);
    PaintPending();
  }
}

// The topmost shown window, if any.
HWND TopWindow() {
  for (HWND window : vt::TopLevelWindows())
    if (IsWindowVisible(window)) return window;
  return nullptr;
}

// The title bar's OK button of the window in front, which the shell shows for
// a window with WS_EX_CAPTIONOKBTN; it is drawn by the page over the window's
// top right corner.
std::optional<RECT> OkButton(HWND& owner) {
  owner = TopWindow();
  if (!owner || !(static_cast<DWORD>(GetWindowLongW(owner, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN) ||
      !IsWindowEnabled(owner))
    return std::nullopt;
  RECT r{};
  GetWindowRect(owner, &r);
  const int s = Scale();
  return RECT{r.right - 30 * s, r.top + 3 * s, r.right - 4 * s, r.top + 20 * s};
}

Json RectJson(const RECT& r) { return Json::array({r.left, r.top, r.right - r.left, r.bottom - r.top}); }

// Item bitmaps that travel with the block (not the host's slots).
std::vector<HBITMAP> BlockBitmaps() {
  std::vector<HBITMAP> bitmaps;
  const HostThemeState& state = ThemeState();
  const RecordCounts counts = CountRecords(state.layout, state.layoutBytes);
  if (!state.layout) return bitmaps;
  const auto* items = reinterpret_cast<const ThemeItem*>(reinterpret_cast<const ThemeRow*>(state.layout + 1) +
                                                          counts.rows + counts.views);
  for (int64_t i = 0; i < counts.items; ++i)
    if (items[i].bitmap && !(items[i].flags & FlagSharedBitmap)) bitmaps.push_back(items[i].bitmap);
  std::sort(bitmaps.begin(), bitmaps.end());
  bitmaps.erase(std::unique(bitmaps.begin(), bitmaps.end()), bitmaps.end());
  return bitmaps;
}

// ---- Ops ----------------------------------------------------------------------------

// The Today screen: the item at the top of the work area, the menu bar below it.
std::vector<uint32_t> TodayScreen(const SampleValues& values, int width, int height, Json& geometry) {
  RECT work{0, 0, width, height};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), kTodayBackground);
  for (int y = std::clamp<int>(work.bottom, 0, height); y < height; ++y)
    std::fill_n(pixels.begin() + static_cast<ptrdiff_t>(y) * width, width, kMenuBar);
  const HostThemeState& state = ThemeState();
  HBITMAP today = DrawTodayItem(state.layout, state.layout, state.layoutBytes, values);
  int todayWidth = 0, todayHeight = 0;
  std::vector<uint32_t> item;
  if (today && vt::ReadBitmapPixels(today, todayWidth, todayHeight, item)) {
    const int rows = std::min(todayHeight, height), columns = std::min(todayWidth, width);
    for (int y = 0; y < rows; ++y)
      std::copy_n(item.begin() + static_cast<ptrdiff_t>(y) * todayWidth, columns,
                  pixels.begin() + static_cast<ptrdiff_t>(y) * width);
  }
  DeleteObject(today);
  Json rows = Json::array();
  for (const ThemeView* view : ShownViews(state.layout, state.layout, state.layoutBytes))
    rows.push_back(Json::array({view->viewTop, view->viewBottom}));
  geometry["todayHeight"] = todayHeight;
  geometry["rows"] = std::move(rows);
  geometry["workArea"] = RectJson(work);
  return pixels;
}

void Screen(Request& request, const Json& body) {
  SampleValues values = DefaultSampleValues();
  std::string error;
  if (auto it = body.find("values"); it != body.end() && !ReadSampleValues(*it, "the values", values, error))
    return Answer(request, Failure(error));
  PaintInZOrder();
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  Json reply{{"ok", true}, {"width", width}, {"height", height}, {"dialog", OpenDialog() != nullptr}};
  std::vector<uint32_t> pixels;
  if (TopWindow()) {
    int w = 0, h = 0;
    vt::ReadScreenPixels(w, h, pixels);
    reply["today"] = false;
  } else {
    pixels = TodayScreen(values, width, height, reply);
    reply["today"] = true;
  }
  HWND owner = nullptr;
  const std::optional<RECT> ok = OkButton(owner);
  reply["okButton"] = ok ? RectJson(*ok) : Json(nullptr);
  const std::string png = vt::PngBytes(width, height, pixels);
  if (png.empty()) return Answer(request, Failure("cannot make the picture of the screen: out of memory"));
  reply["png"] = png.size();
  Answer(request, reply, &png);
}

void Reload(Request& request) {
  HostThemeState& state = ThemeState();
  const ThemeLayout* before = state.layout;
  const std::vector<HBITMAP> old = BlockBitmaps();
  Device().exports.loadTheme(&state.layout, &state.layoutBytes);
  // The old block is gone with the call; its bitmaps are the host's to delete.
  if (state.layout != before)
    for (HBITMAP bitmap : old) DeleteObject(bitmap);
  Answer(request, Json{{"ok", state.layout != nullptr}, {"size", state.layoutBytes}});
}

Json Describe(HWND window) {
  if (!window) return nullptr;
  const vt::ControlInfo info = vt::DescribeControl(window);
  return Json{{"class", info.className}, {"id", info.id}, {"text", vt::ToUtf8(info.text.substr(0, 60))}};
}

void Tap(Request& request, const Json& body) {
  const int x = body.value("x", -1), y = body.value("y", -1);
  HWND owner = nullptr;
  if (const std::optional<RECT> ok = OkButton(owner); ok && PtInRect(&*ok, POINT{x, y})) {
    SendMessageW(owner, WM_COMMAND, IDOK, 0);
    return Answer(request, Json{{"ok", true}, {"window", Json{{"class", "ok"}}}});
  }
  HWND hit = GetCapture();
  if (!hit) hit = WindowFromPoint(POINT{x, y});
  const Json described = Describe(hit);
  vt::TapScreen(x, y);
  Answer(request, Json{{"ok", true}, {"window", described}});
}

void Keys(Request& request, const Json& body) {
  const std::u16string keys = vt::FromUtf8(body.value("text", std::string()));
  if (!GetFocus()) return Answer(request, Failure("no control has the focus: tap an edit first"));
  for (char16_t c : keys) {
    HWND focus = GetFocus();
    if (!focus) break;
    SendMessageW(focus, WM_CHAR, c == u'\n' ? u'\r' : c, 1);
  }
  Answer(request, Json{{"ok", true}, {"window", Describe(GetFocus())}});
}

// The wheel scrolls the first window under the point that has a scroll range.
void Wheel(Request& request, const Json& body) {
  const int lines = body.value("lines", 0);
  for (HWND w = WindowFromPoint(POINT{body.value("x", -1), body.value("y", -1)}); w; w = GetParent(w)) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(w, SB_VERT, &info) || info.nMax <= info.nMin) continue;
    for (int i = 0; i < std::abs(lines) && IsWindow(w); ++i)
      vt::ScrollRequest(w, lines > 0 ? SB_LINEDOWN : SB_LINEUP, std::nullopt);
    return Answer(request, Json{{"ok", true}, {"window", Describe(w)}});
  }
  Answer(request, Json{{"ok", true}, {"window", nullptr}});
}

void DumpOp(Request& request, const Json& body) {
  if (!OpenDialog()) return Answer(request, Failure("the dialog is not open: open it first"));
  const std::string name = body.value("page", std::string());
  if (name == "dialog") return Answer(request, Json{{"ok", true}, {"dump", DialogDump()}});
  std::optional<PageRef> page = name.empty() ? ShownPage() : FindPage(name);
  if (!page) return Answer(request, Failure("no page \"" + name + "\" in this dialog"));
  POINT origin{0, 0};
  if (page->window) ClientToScreen(page->window, &origin);
  Json dump = PageDump(*page);
  dump["origin"] = Json::array({origin.x, origin.y});
  Answer(request, Json{{"ok", true}, {"dump", std::move(dump)}});
}

void Quit() {
  DeviceState& device = Device();
  device.quitting = true;
  // As a device switched off: every message loop ends, a dialog unsaved.
  vt::SetIdleHook([] { return false; });
  PostMessageW(nullptr, WM_NULL, 0, 0);
}

void Perform(const Json& body) {
  auto request = std::make_shared<Request>();
  request->id = body.value("id", -1);
  const std::string op = body.value("op", std::string());
  if (op == "open") {
    if (OpenDialog()) return Answer(*request, Json{{"ok", true}, {"open", true}});
    if (Device().opening) return Answer(*request, Failure("the dialog is opening already"));
    Device().opening = request;
    Waiting().push_back(request);
    PostMessageW(nullptr, WM_NULL, 0, 0);
    return;
  }
  Waiting().push_back(request);
  try {
    if (op == "screen") Screen(*request, body);
    else if (op == "reload") Reload(*request);
    else if (op == "tap") Tap(*request, body);
    else if (op == "keys") Keys(*request, body);
    else if (op == "wheel") Wheel(*request, body);
    else if (op == "dump") DumpOp(*request, body);
    else if (op == "ok") {
      HWND dialog = OpenDialog();
      if (dialog) SendMessageW(dialog, WM_COMMAND, IDOK, 0);
      Answer(*request, dialog ? Json{{"ok", true}} : Failure("the dialog is not open"));
    } else if (op == "quit") {
      Quit();
      Answer(*request, Json{{"ok", true}});
    } else {
      Answer(*request, Failure("unknown op \"" + op + "\""));
    }
  } catch (const std::exception& e) {
    Answer(*request, Failure(std::string("the device failed: ") + e.what()));
  }
  StopWaiting(request);
}

// Hands every request line to the UI thread; the end of input quits.
void ReadRequests() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.size() > kMaxRequestLine) continue;
    Json body = Json::parse(line, nullptr, false);
    if (body.is_discarded() || !body.is_object()) continue;
    if (!vt::RunOnUiThread([body = std::move(body)] { Perform(body); })) break;
  }
  vt::RunOnUiThread([] { Quit(); });
}

// Opens the dialog asked for and runs it until it ends; the opening is
// answered once the dialog's own loop runs (or a popup of its opening shows).
void RunOpening() {
  std::shared_ptr<Request> opening = std::move(Device().opening);
  vt::RunOnUiThread([opening] { Answer(*opening, Json{{"ok", true}, {"open", true}}); });
  std::string error;
  if (!RunOptionsDialog(OptionsRunSettings{}, error)) Answer(*opening, Failure(error));
  StopWaiting(opening);
}

}  // namespace

int RunServeDevice(const GlobalOptions& global) {
  std::signal(SIGINT, SIG_IGN);  // the server ends this process by closing its input
  std::signal(SIGPIPE, SIG_IGN);
  vt::SetEventSink([](const std::string& line) { WriteLine(line); });
  DeviceState& device = Device();
  if (!LoadHostTheme(global, ThemeOptions{}, device.exports)) return kExitFailed;
  vt::MarkUiThread();
  vt::SetMessageBoxHandler(&ShowMessageBox);
  vt::SetFileBrowserHandler(&ShowFileBrowser);
  SetPopupShownObserver(&AnswerWaiting);
  const vt::DeviceProfile& profile = vt::Profile();
  WriteLine(Dump(Json{{"reply", 0},
                      {"ok", true},
                      {"screen", Json::array({profile.screenWidth, profile.screenHeight})},
                      {"phone", GetFileAttributesW(u"\\Windows\\ril.dll") != INVALID_FILE_ATTRIBUTES},
                      {"omap", profile.omap.present}}));
  std::thread reader(ReadRequests);
  reader.detach();  // it may wait on input until the process ends
  while (!device.quitting) {
    if (device.opening) {
      RunOpening();
      continue;
    }
    MSG msg;
    if (!GetMessageW(&msg, nullptr, 0, 0)) break;
    DispatchMessageW(&msg);
  }
  return kExitOk;
}

}  // namespace host
