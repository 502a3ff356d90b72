// `vantalo serve [--device DIR] [--port 8240] [--host 127.0.0.1] [--theme FILE.xml] [--open]`:
// the device in a browser. One local page shows the device's screen, redraws
// the Today item when its theme or a bitmap changes on disk, and takes taps
// and keys for the options dialog (serve/server.h). Without --device (or
// $VANTALO_DEVICE) the device is a new one in a temporary folder, removed at
// the end. Ctrl-C or SIGTERM stop it: the device process ends as a device
// switched off, and ThemeFile gets back the value it had.
//
// `vantalo serve-device` (not listed) is the device process of serve/device.h.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>

#include "command.h"
#include "run_tool.h"
#include "serve/device.h"
#include "serve/server.h"
#include "vt/device.h"

namespace host {
namespace {

namespace fs = std::filesystem;

struct ServeOptions {
  int port = 8240;
  std::string host = "127.0.0.1";
  std::string theme;
  bool open = false;
};

bool IsLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

std::string UrlOf(const std::string& host, int port) {
  const bool v6 = host.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
}

// The user's browser: $BROWSER, else xdg-open; false when there is neither.
bool OpenBrowser(const std::string& url) {
  const char* browser = std::getenv("BROWSER");
  std::string program = browser && *browser ? browser : "xdg-open";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const pid_t pid = StartProgram({program, url}, &actions, true);
  posix_spawn_file_actions_destroy(&actions);
  const bool started = pid > 0;
  if (started) std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return started;
}

// The device folder: the one named, which must exist, or a new temporary one.
bool ChooseDevice(const GlobalOptions& global, const std::string& program, ServeSettings& settings) {
  const char* env = std::getenv("VANTALO_DEVICE");
  if (!global.device.empty() || (env && *env)) {
    settings.deviceDir = ResolveDeviceDir(global);
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(settings.deviceDir) / "device.json", ec)) {
      Fail("no device at " + settings.deviceDir + "; create one with `vantalo --device " + settings.deviceDir +
           " init`, or leave --device out for a temporary one");
      return false;
    }
    return true;
  }
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "vantalo-serve-XXXXXX").string();
  if (ec || !::mkdtemp(pattern.data())) {
    Fail("cannot make a temporary device folder: " + std::string(std::strerror(errno)) + "; set TMPDIR or give --device");
    return false;
  }
  settings.deviceDir = pattern;
  settings.temporaryDevice = true;
  std::string output;
  if (RunTool(program, {"--device", settings.deviceDir, "init"}, output) != 0) {
    Fail("cannot make a device in " + settings.deviceDir + ": " + output);
    fs::remove_all(settings.deviceDir, ec);
    return false;
  }
  return true;
}

int RunServe(const GlobalOptions& global, const ServeOptions& options) {
  ServeSettings settings;
  settings.program = ToolProgram();
  if (!options.theme.empty()) {
    std::error_code ec;
    if (!fs::is_regular_file(options.theme, ec)) {
      Fail("cannot read the theme " + options.theme + ": no such file (give the path of a theme .xml file)");
      return kExitFailed;
    }
    settings.theme = fs::absolute(options.theme, ec);
  }
  // Stop signals go to one thread of their own; every other thread has them blocked.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  if (!ChooseDevice(global, settings.program, settings)) return kExitFailed;
  auto removeTemporary = [&settings] {
    std::error_code ec;
    if (settings.temporaryDevice) fs::remove_all(settings.deviceDir, ec);
  };
  std::string error;
  if (!vt::AttachDevice(settings.deviceDir, error)) {
    Fail(error);
    removeTemporary();
    return kExitFailed;
  }

  httplib::Server server;
  const int port = options.port == 0 ? server.bind_to_any_port(options.host)
                                     : (server.bind_to_port(options.host, options.port) ? options.port : -1);
  if (port < 0) {
    Fail("cannot listen on " + options.host + ":" + std::to_string(options.port) +
         (errno == EADDRINUSE ? ": the port is in use" : ": " + std::string(std::strerror(errno))) +
         "; choose another with --port (0 picks a free one)");
    removeTemporary();
    return kExitFailed;
  }
  ServeApp app(settings);
  if (!app.Begin(error)) {
    Fail(error);
    app.End();
    removeTemporary();
    return kExitFailed;
  }
  app.AddRoutes(server);

  const std::string url = UrlOf(options.host, port);
  if (!IsLoopback(options.host))
    std::cerr << "vantalo: warning: serving on " << options.host
              << ": anyone who can reach this address can see and change the device" << std::endl;
  std::cout << "serving " << settings.deviceDir << " at " << url << std::endl;
  if (options.open && !OpenBrowser(url))
    std::cerr << "vantalo: no browser to open the page with (set $BROWSER or install xdg-utils); open " << url
              << " yourself" << std::endl;

  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stops, &signal);
    app.Stop();
    server.stop();
  });
  stopper.detach();  // it waits for a signal that may never come
  std::thread watch([&app] { app.Watch(); });
  server.listen_after_bind();
  app.Stop();
  watch.join();
  app.End();
  removeTemporary();
  return kExitOk;
}

void SetupServe(CLI::App& app, GlobalOptions& global, int& exitCode) {
  static ServeOptions options;
  auto* serve = app.add_subcommand("serve", "Show the device in a browser: a live theme preview and a dialog to tap");
  serve->fallthrough();  // --device after the command name
  serve->footer("--device DIR (before or after `serve`, or $VANTALO_DEVICE) names the device; without it a new one "
                "is made in a temporary folder and removed at the end. The page is at http://HOST:PORT/.");
  serve->add_option("--port", options.port, "TCP port to listen on; 0 picks a free one")
      ->capture_default_str()
      ->check(CLI::Range(0, 65535));
  serve->add_option("--host", options.host, "Address to listen on; anything but 127.0.0.1 opens the device to others")
      ->capture_default_str();
  serve->add_option("--theme", options.theme,
                    "A theme .xml of this machine: copied onto the device with its bitmaps on every change, "
                    "ThemeFile restored at the end")
      ->type_name("FILE.xml");
  serve->add_flag("--open", options.open, "Open the page in the browser ($BROWSER or xdg-open)");
  serve->callback([&global, &exitCode] { exitCode = RunServe(global, options); });

  auto* device = app.add_subcommand("serve-device", "The device process of `vantalo serve`");
  device->group("");
  device->callback([&global, &exitCode] { exitCode = RunServeDevice(global); });
}

}  // namespace
}  // namespace host

VT_COMMAND(70, host::SetupServe);
