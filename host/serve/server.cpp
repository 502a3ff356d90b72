/*
 * Answers the page's HTTP requests by passing actions to a device process and serving the last
 * picture, layout and events it gave. An action is checked, sent through Ask, followed by Render,
 * and answered with the version number that tells pages when something changed. Begin must come
 * first, Watch then runs beside the handlers, and Stop comes before End. The mutex actions_ is
 * held for a whole exchange with the device, state_ just for short reads and writes of the shared
 * fields. Where both are held, actions_ is taken first; the other order could deadlock.
 */
#include "serve/server.h"

#include <chrono>
#include <thread>

#include "run_tool.h"
#include "serve/assets.h"
#include "serve/registry.h"
#include "vt/device.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// How long a request to the device may take, and how often the watch looks.
constexpr auto kDeviceTimeout = 15s;
constexpr auto kWatchStep = 100ms;
// The screen is drawn again at least this often, for what changes on its own.
constexpr auto kIdleRedraw = 1s;
// The events kept for the pages; older ones are dropped.
constexpr size_t kKeptEvents = 5000;
constexpr size_t kEventsPerAnswer = 500;

// Writes one line without indentation. Invalid UTF-8 is replaced rather than thrown on, so a
// message with a character cut in half can still be sent.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

void SendJson(httplib::Response& res, const Json& json, int status = 200) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(Dump(json), "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& message) {
  SendJson(res, Json{{"error", message}}, status);
}

}  // namespace

// The members are built from settings_, since the parameter has been moved from by then. The
// callback uses fields that are constructed after session_, so no event may arrive before the
// constructor ends.
ServeApp::ServeApp(ServeSettings settings)
    : settings_(std::move(settings)),
      session_(settings_.program, settings_.deviceDir, [this](const Json& event) { Log(event); }),
      theme_(settings_.theme) {}

// Takes state_ but not actions_, so an event can be stored while an action waits for its reply.
// For the same reason the end of a dialog just sets a flag: drawing needs actions_, and Watch does
// it on a later step.
void ServeApp::Log(const Json& event) {
  const std::string name = event.value("event", std::string());
  if (name == "dialog-end") refreshWanted_ = true;
  std::lock_guard<std::mutex> guard(state_);
  // Numbers start at 1, so after=0 asks for every event still kept. Once number 5001 is stored,
  // number 1 is dropped.
  events_.push_back(Logged{++lastEvent_, Dump(event)});
  if (events_.size() > kKeptEvents) events_.pop_front();
}

// The theme is set up and checked before the device process starts. Holding actions_ throughout
// keeps handlers and Watch from using a session that is only half started.
bool ServeApp::Begin(std::string& error) {
  std::lock_guard<std::mutex> guard(actions_);
  if (!theme_.Begin(error)) return false;
  ThemeCheck check = theme_.Refresh();
  if (!session_.Start(error)) return false;
  const Json hello = session_.Hello();
  {
    std::lock_guard<std::mutex> state(state_);
    check_ = std::move(check);
    loadedGood_ = check_.usable;
    stale_ = false;
    // The kind comes from the running device's own greeting, so an existing device directory keeps
    // its screen size. The greeting must hold "screen" as an array of two numbers.
    kind_.width = hello["screen"][0].get<int>();
    kind_.height = hello["screen"][1].get<int>();
    kind_.phone = hello.value("phone", false);
    kind_.omap = hello.value("omap", false);
  }
  return Render(error);
}

void ServeApp::End() {
  std::lock_guard<std::mutex> guard(actions_);
  // The process stops before the theme setting is restored, so it no longer runs while that
  // changes.
  session_.Stop();
  theme_.Restore();
}

// Takes no lock, so it returns at once even during a long action; Watch sees the flag at its next
// check.
void ServeApp::Stop() { stopping_ = true; }

bool ServeApp::Render(std::string& error) {
  Json values;
  {
    // The values are copied so that state_ is free during the call, which may take 15 seconds; the
    // picture and event routes go on answering meanwhile.
    std::lock_guard<std::mutex> state(state_);
    values = ValuesJson(values_);
  }
  std::optional<SessionReply> reply = session_.Call(Json{{"op", "screen"}, {"values", values}}, kDeviceTimeout, error);
  if (!reply) return false;
  if (!reply->body.value("ok", false)) {
    error = reply->body.value("error", std::string("the device could not draw its screen"));
    return false;
  }
  Json screen = reply->body;
  // What remains is the layout for the page; these three fields neither reach it nor count in the
  // comparison below.
  for (const char* internal : {"reply", "ok", "png"}) screen.erase(internal);
  std::lock_guard<std::mutex> state(state_);
  // An idle redraw that gives the same picture and layout leaves the version alone, so pages see
  // no change.
  if (reply->png != png_ || screen != screen_) ++version_;
  png_ = std::move(reply->png);
  screen_ = std::move(screen);
  return true;
}

// The theme's files changed: the device shows the new theme when it loads;
// when it would not, the device keeps the last good one, shown as stale.
void ServeApp::ThemeChanged() {
  // The clock starts before the check, so redrawMs_ covers checking, reloading and drawing.
  const auto start = std::chrono::steady_clock::now();
  ThemeCheck check = theme_.Refresh();
  std::string error;
  const bool usable = check.usable;
  if (usable) session_.Call(Json{{"op", "reload"}}, kDeviceTimeout, error);
  {
    std::lock_guard<std::mutex> state(state_);
    if (usable) loadedGood_ = true;
    // A broken file is stale only if this device process loaded a good theme before. If none ever
    // loaded, stale_ stays false and StateJson reports the built-in theme instead.
    stale_ = !usable && loadedGood_;
    check_ = std::move(check);
    // Counted up even if the picture stays the same, because the theme's check result is part of
    // the state that pages show.
    ++version_;
  }
  Render(error);
  std::lock_guard<std::mutex> state(state_);
  redrawMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool ServeApp::SwitchKind(const DeviceKind& kind, std::string& error) {
  // The process must be stopped first, since init works on the same device directory.
  session_.Stop();
  std::string output;
  const int code = RunTool(settings_.program,
                           {"--device", settings_.deviceDir, "init", "--screen", ScreenText(kind),
                            kind.phone ? "--phone" : "--no-phone", kind.omap ? "--omap" : "--no-omap"},
                           output);
  if (code != 0) {
    // The failure is only noted here: the process is still started again below, and code makes the
    // result false at the end. Trailing line breaks are cut from the tool's output for the error
    // message.
    error = "cannot make a device of that kind: " + (output.empty() ? std::string("vantalo init failed") : output);
    while (!error.empty() && error.back() == '\n') error.pop_back();
  }
  if (!session_.Start(error)) return false;
  ThemeCheck check = theme_.Refresh();
  {
    std::lock_guard<std::mutex> state(state_);
    kind_ = kind;
    check_ = std::move(check);
    // The restarted process holds no earlier good theme, so both flags begin anew, as in Begin.
    loadedGood_ = check_.usable;
    stale_ = false;
    ++version_;
  }
  return code == 0 && Render(error);
}

void ServeApp::Watch() {
  auto lastDraw = std::chrono::steady_clock::now();
  while (!stopping_) {
    // Sleeping without the lock leaves handlers room to take actions_ between two looks.
    std::this_thread::sleep_for(kWatchStep);
    std::lock_guard<std::mutex> guard(actions_);
    // The wait for actions_ can be long, and End may have stopped the session in the meantime, so
    // the flag is checked again.
    if (stopping_) break;
    std::string error;
    // On a theme change refreshWanted_ is left as it is and gets its draw on a later step. In the
    // other branch it is cleared before drawing, so a dialog that ends during the draw still
    // causes another one.
    if (theme_.Changed()) {
      ThemeChanged();
      lastDraw = std::chrono::steady_clock::now();
    } else if (refreshWanted_.exchange(false) || std::chrono::steady_clock::now() - lastDraw > kIdleRedraw) {
      Render(error);
      // Set even when the draw failed, so a device that does not answer is asked again after the
      // idle time and not at every step.
      lastDraw = std::chrono::steady_clock::now();
    }
  }
}

// Locks actions_ itself, so it must be called without it; std::mutex cannot be locked twice by one
// thread. That lock is released before state_ is taken.
Json ServeApp::StateJson() {
  Json registry;
  {
    std::lock_guard<std::mutex> guard(actions_);
    registry = TodayItemKeyJson();
  }
  std::lock_guard<std::mutex> state(state_);
  Json theme = ThemeCheckJson(check_);
  theme["stale"] = stale_;
  theme["builtIn"] = !check_.usable && !stale_;
  theme["redrawMs"] = redrawMs_;
  return Json{{"version", version_},
              {"device", Json{{"dir", settings_.deviceDir},
                              {"temporary", settings_.temporaryDevice},
                              {"screen", ScreenText(kind_)},
                              {"phone", kind_.phone},
                              {"omap", kind_.omap}}},
              {"theme", std::move(theme)},
              {"screen", screen_},
              {"lastEvent", lastEvent_},
              {"registry", std::move(registry)},
              {"values", ValuesJson(values_)}};
}

// Call with actions_ held. An empty result means that res already carries the error, 503 for no
// reply and 409 for a refusal, so the caller just returns.
std::optional<SessionReply> ServeApp::Ask(Json request, httplib::Response& res) {
  std::string error;
  std::optional<SessionReply> reply = session_.Call(std::move(request), kDeviceTimeout, error);
  if (!reply) {
    SendError(res, 503, error);
    return std::nullopt;
  }
  if (!reply->body.value("ok", false)) {
    SendError(res, 409, reply->body.value("error", std::string("the device refused the request")));
    return std::nullopt;
  }
  return reply;
}

// An action on the device: its answer, once the screen is drawn again.
void ServeApp::Act(Json request, httplib::Response& res) {
  std::lock_guard<std::mutex> guard(actions_);
  std::optional<SessionReply> reply = Ask(std::move(request), res);
  if (!reply) return;
  std::string error;
  // The action has already taken place, so its answer goes out whether or not this draw succeeds.
  Render(error);
  Json body = reply->body;
  body.erase("reply");
  {
    std::lock_guard<std::mutex> state(state_);
    // Read after the draw, so a page that fetches the picture of this version sees what the action
    // did.
    body["version"] = version_;
  }
  SendJson(res, body);
}

void ServeApp::AddRoutes(httplib::Server& server) {
  for (const WebAsset& asset : WebAssets()) {
    // The index page answers at "/" alone, not under its file name.
    const std::string path = asset.name == "index.html" ? "/" : "/" + std::string(asset.name);
    server.Get(path, [asset](const httplib::Request&, httplib::Response& res) {
      res.set_header("Cache-Control", "no-store");
      res.set_content(reinterpret_cast<const char*>(asset.bytes.data()), asset.bytes.size(), std::string(asset.type));
    });
  }
  server.Get("/api/state", [this](const httplib::Request&, httplib::Response& res) { SendJson(res, StateJson()); });
  server.Get("/api/screen.png", [this](const httplib::Request&, httplib::Response& res) {
    std::lock_guard<std::mutex> state(state_);
    res.set_header("Cache-Control", "no-store");
    // Read under the same lock as the picture, so the number and the image belong together.
    res.set_header("X-Version", std::to_string(version_));
    res.set_content(png_, "image/png");
  });
  server.Get("/api/events", [this](const httplib::Request& req, httplib::Response& res) {
    uint64_t after = 0;
    const std::string text = req.get_param_value("after");
    if (!text.empty()) {
      size_t used = 0;
      // A failed conversion sets used to 0, which cannot equal the length of a non-empty text.
      // "12ab" stops at 2 of 4 characters and is refused too; the minus sign needs its own test
      // because stoull accepts it and wraps.
      try {
        after = std::stoull(text, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used != text.size() || text[0] == '-') return SendError(res, 400, "\"after\" must be an event number");
    }
    std::string lines;
    uint64_t last = 0;
    size_t count = 0;
    {
      std::lock_guard<std::mutex> state(state_);
      last = lastEvent_;
      for (const Logged& e : events_) {
        if (e.seq <= after) continue;
        // With 1200 events kept and after=0, the answer ends at event 500 and "last" is 500;
        // asking again from there gives 501 to 1000, then 1001 to 1200. With nothing newer, "last"
        // is the newest number.
        if (count++ == kEventsPerAnswer) break;
        lines += (lines.empty() ? "" : ",") + std::string("{\"seq\":") + std::to_string(e.seq) + ",\"event\":" +
                 e.line + "}";
        last = e.seq;
      }
    }
    res.set_header("Cache-Control", "no-store");
    res.set_content("{\"last\":" + std::to_string(last) + ",\"events\":[" + lines + "]}", "application/json");
  });
  server.Get("/api/dump", [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> guard(actions_);
    const std::string page = req.get_param_value("page");
    if (page.size() > 64) return SendError(res, 400, "\"page\" is no page name");
    if (std::optional<SessionReply> reply = Ask(Json{{"op", "dump"}, {"page", page}}, res))
      SendJson(res, reply->body["dump"]);
  });
  server.Post("/api/open", [this](const httplib::Request&, httplib::Response& res) { Act(Json{{"op", "open"}}, res); });
  server.Post("/api/ok", [this](const httplib::Request&, httplib::Response& res) { Act(Json{{"op", "ok"}}, res); });
  // Gives the bounds for tap and wheel points. It releases state_ on return, which matters because
  // Act locks that mutex again.
  auto screenSize = [this] {
    std::lock_guard<std::mutex> state(state_);
    return std::pair<int, int>(kind_.width, kind_.height);
  };
  server.Post("/api/tap", [this, screenSize](const httplib::Request& req, httplib::Response& res) {
    ScreenPoint point;
    std::string error;
    const auto [width, height] = screenSize();
    if (!ReadTap(req.body, width, height, point, error)) return SendError(res, 400, error);
    Act(Json{{"op", "tap"}, {"x", point.x}, {"y", point.y}}, res);
  });
  server.Post("/api/wheel", [this, screenSize](const httplib::Request& req, httplib::Response& res) {
    WheelTurn turn;
    std::string error;
    const auto [width, height] = screenSize();
    if (!ReadWheel(req.body, width, height, turn, error)) return SendError(res, 400, error);
    Act(Json{{"op", "wheel"}, {"x", turn.at.x}, {"y", turn.at.y}, {"lines", turn.lines}}, res);
  });
  server.Post("/api/keys", [this](const httplib::Request& req, httplib::Response& res) {
    std::u16string keys;
    std::string error;
    if (!ReadKeys(req.body, keys, error)) return SendError(res, 400, error);
    Act(Json{{"op", "keys"}, {"text", vt::ToUtf8(keys)}}, res);
  });
  server.Post("/api/values", [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> guard(actions_);
    std::string error;
    {
      // ReadValues changes values_ only on success. The inner scope frees state_ before Render,
      // which locks it itself. If the draw fails, the new values stay and go along with the next
      // one.
      std::lock_guard<std::mutex> state(state_);
      if (!ReadValues(req.body, values_, error)) return SendError(res, 400, error);
    }
    if (!Render(error)) return SendError(res, 503, error);
    std::lock_guard<std::mutex> state(state_);
    SendJson(res, ValuesJson(values_));
  });
  server.Post("/api/device", [this](const httplib::Request& req, httplib::Response& res) {
    DeviceKind kind;
    std::string error;
    // Checked before waiting for actions_, so a bad request is answered without waiting for the
    // device.
    if (!ReadDeviceKind(req.body, kind, error)) return SendError(res, 400, error);
    std::lock_guard<std::mutex> guard(actions_);
    if (!SwitchKind(kind, error)) return SendError(res, 503, error);
    std::lock_guard<std::mutex> state(state_);
    SendJson(res, Json{{"ok", true}, {"screen", ScreenText(kind_)}, {"version", version_}});
  });
  // Whatever else is asked for is no page of this server; requests that
  // httplib itself refuses (malformed, too large) get the same one-line form.
  server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    // httplib also calls this for errors that a handler has already answered; their own message is
    // kept.
    if (!res.body.empty()) return;
    const std::string message = res.status == 404 ? "no such page: this server serves only its own page and /api"
                                : res.status == 413 ? "the request body is larger than " +
                                                          std::to_string(kMaxRequestBodyBytes) + " bytes"
                                                    : "the request cannot be taken (HTTP " +
                                                          std::to_string(res.status) + ")";
    res.set_content(Dump(Json{{"error", message}}), "application/json");
  });
  // Catches what a handler throws. The page gets a fixed text without the exception's details, and
  // the lock guards have released their mutexes by then.
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    SendError(res, 500, "the server failed on this request");
  });
  server.set_payload_max_length(kMaxRequestBodyBytes);
}

}  // namespace host
