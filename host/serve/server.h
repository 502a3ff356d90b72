// What `vantalo serve` serves: its page and a small JSON interface over the
// device process (serve/session.h), the theme it watches (serve/theme.h)
// and the device's registry.
//
//   GET  /  /serve.css  /serve.js        the page (host/serve/web/)
//   GET  /api/state                      the device, the theme's state, the screen's layout,
//                                        the Today item key and the sample values, with a version
//   GET  /api/screen.png                 the screen as last drawn
//   GET  /api/events?after=N             the device's events after number N
//   GET  /api/dump?page=NAME|dialog      `vantalo options`' dump of a page (the shown one by default)
//   POST /api/open  /api/ok              open the options dialog; its title bar's OK
//   POST /api/tap {"x","y"}  /api/keys {"text"}  /api/wheel {"x","y","lines"}
//   POST /api/values {class: text}       sample values of the Today item
//   POST /api/device {"screen","phone","omap"}   make the device of that kind
//
// Nothing else is served: no file of this machine or of the device. Errors
// are one-line JSON objects {"error": TEXT}: 400 for a request that cannot be
// taken, 404 for anything else asked for, 409 when the dialog is not open for
// it, 503 when the device does not answer. Every action runs on the device's
// UI thread, one at a time, whichever page asked.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "serve/requests.h"
#include "serve/session.h"
#include "serve/theme.h"
#include "sample_values.h"

namespace host {

struct ServeSettings {
  std::string program;    // this tool, for the device process and `init`
  std::string deviceDir;
  bool temporaryDevice = false;
  std::optional<std::filesystem::path> theme;  // --theme
};

class ServeApp {
 public:
  explicit ServeApp(ServeSettings settings);

  // Points the device at the theme, starts the device process and draws the
  // first picture; false with a message.
  bool Begin(std::string& error);
  void AddRoutes(httplib::Server& server);
  // Looks at the theme's files and the screen until Stop; run on a thread of its own.
  void Watch();
  void Stop();
  // Ends the device process and gives the device its ThemeFile back.
  void End();

 private:
  struct Logged {
    uint64_t seq;
    std::string line;
  };

  // With actions_ held.
  bool Render(std::string& error);
  void ThemeChanged();
  bool SwitchKind(const DeviceKind& kind, std::string& error);
  nlohmann::ordered_json StateJson();
  void Log(const nlohmann::ordered_json& event);

  // A request to the device process; the reply or a JSON error set on res.
  std::optional<SessionReply> Ask(nlohmann::ordered_json request, httplib::Response& res);
  void Act(nlohmann::ordered_json request, httplib::Response& res);

  const ServeSettings settings_;
  DeviceSession session_;
  ServedTheme theme_;

  std::mutex actions_;  // one action on the device at a time, and the platform calls of this process
  std::mutex state_;    // what the handlers read: the fields below
  std::string png_;
  nlohmann::ordered_json screen_ = nlohmann::ordered_json::object();
  ThemeCheck check_;
  bool loadedGood_ = false;  // the device process holds a theme that loaded from the file
  bool stale_ = false;       // the file is broken; the picture is of the last good theme
  double redrawMs_ = 0;      // from seeing the change to the new picture, the last time
  DeviceKind kind_;
  SampleValues values_ = DefaultSampleValues();
  uint64_t version_ = 1;
  std::deque<Logged> events_;
  uint64_t lastEvent_ = 0;

  std::atomic<bool> stopping_{false};
  std::atomic<bool> refreshWanted_{false};
};

}  // namespace host
