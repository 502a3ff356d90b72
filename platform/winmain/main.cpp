// A program's main(): attaches the device of $VANTALO_DEVICE (else ./device),
// runs $VANTALO_SCRIPT when it names a file (on the virtual clock), prints the
// program's events and calls its WinMain.
//
// On the device nothing passes a program arguments, so the only one taken is
// --help; any other is refused before the device is touched.
//
// A script that ends while the program still runs switches the device off:
// the message loop ends as on its quit message, and the program returns what
// it returns then (the screen saver's 0). Its windows that are left are then
// destroyed, as the system does when a process ends, so that its clean-up
// runs and its worker threads end; the exit event follows with that code.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "kernel/clock.h"
#include "program_events.h"
#include "script_runner.h"
#include "vt/device.h"
#include "vt/draw_log.h"
#include "vt/program_runner.h"
#include "vt/winmain.h"
#include "vt/windows.h"

namespace {

// How long, in real time, the end of a run waits for the program's worker
// threads to close their queues.
constexpr std::chrono::milliseconds kWorkerEndLimit{5000};

std::string ProgramName(const char* argv0) {
  std::string name = argv0 ? argv0 : "program";
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

void PrintUsage(const std::string& program) {
  std::printf(
      "Usage: %s [--help]\n"
      "%s\n"
      "\n"
      "It runs on the device folder that VANTALO_DEVICE names (default ./device; make one\n"
      "with `vantalo init`). When VANTALO_SCRIPT names a file, its lines play the person at\n"
      "the device on the virtual clock: answer yes|no|ok|cancel, wait SECONDS,\n"
      "screenshot FILE.png, tap [X Y], lock N, power on|off ('#' begins a comment); what\n"
      "the program does is printed as one JSON event a line. Without a script it runs on\n"
      "the host's clock and its message boxes ask on the terminal.\n"
      "It takes no other argument.\n",
      program.c_str(), kProgramPurpose);
}

// -1 to run; else the exit code: --help prints the usage, anything else is refused.
int CheckArguments(const std::string& program, int argc, char** argv) {
  if (argc <= 1) return -1;
  const std::string first = argv[1];
  if (argc == 2 && (first == "--help" || first == "-h")) {
    PrintUsage(program);
    return 0;
  }
  std::fprintf(stderr, "%s: unexpected argument '%s'; the program takes none (see %s --help)\n", program.c_str(),
               first.c_str(), program.c_str());
  return 2;
}

void EndLeftoverWindows() {
  for (HWND window : vt::TopLevelWindows())
    if (IsWindow(window)) DestroyWindow(window);
}

int Run(int argc, char** argv) {
  const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
  if (int code = CheckArguments(program, argc, argv); code >= 0) return code;
  const char* deviceEnv = std::getenv("VANTALO_DEVICE");
  std::string device = deviceEnv && *deviceEnv ? deviceEnv : "./device";
  std::string error;
  std::error_code ec;
  if (!std::filesystem::is_directory(device, ec)) {
    std::fprintf(stderr, "%s: there is no device folder %s; make one with `vantalo init` or set VANTALO_DEVICE\n",
                 program.c_str(), device.c_str());
    return 1;
  }
  // The profile's error already says how to mend it.
  if (!vt::AttachDevice(device, error)) {
    std::fprintf(stderr, "%s: cannot use the device %s: %s\n", program.c_str(), device.c_str(), error.c_str());
    return 1;
  }
  if (const long hive = vt::CheckRegistry(); hive != ERROR_SUCCESS) {
    if (hive == ERROR_BADDB)
      std::fprintf(stderr,
                   "%s: the registry of the device %s (registry.db) is damaged; `vantalo --device %s init "
                   "--reset-registry` sets it aside and starts an empty one, losing the settings kept in it\n",
                   program.c_str(), device.c_str(), device.c_str());
    else
      std::fprintf(stderr, "%s: cannot open the registry %s/registry.db (error %ld); check that it is a readable, "
                   "writable file\n", program.c_str(), device.c_str(), hive);
    return 1;
  }

  std::unique_ptr<std::ifstream> scriptFile;
  std::unique_ptr<vt::winmain::ScriptRunner> runner;
  if (const char* script = std::getenv("VANTALO_SCRIPT"); script && *script) {
    std::error_code ec;
    if (!std::filesystem::is_directory(script, ec))
      scriptFile = std::make_unique<std::ifstream>(script, std::ios::binary);
    if (!scriptFile || !*scriptFile) {
      std::fprintf(stderr, "%s: cannot read the script %s named by VANTALO_SCRIPT; give a readable file\n",
                   program.c_str(), script);
      return 2;
    }
    runner = std::make_unique<vt::winmain::ScriptRunner>(*scriptFile);
  }

  vt::UseVirtualClock(runner != nullptr);
  vt::MarkUiThread();
  vt::PublishWindows();
  vt::SetDrawTextObserver(vt::winmain::EmitDrawText);
  vt::SetNoticeObserver(vt::winmain::EmitNotice);
  VtSetSleepObserver([](DWORD milliseconds) { vt::winmain::EmitSleep(milliseconds); });
  if (runner) {
    vt::winmain::ScriptRunner* r = runner.get();
    vt::SetMessageBoxHandler([r](const vt::MessageBoxRequest& request) { return r->AnswerMessageBox(request); });
    vt::SetIdleHook([r] { return r->Step(); });
  } else {
    vt::SetMessageBoxHandler(vt::winmain::AskPerson);
  }

  std::u16string commandLine;
  int code = WinMain(GetModuleHandleW(nullptr), nullptr, commandLine.data(), SW_SHOW);

  EndLeftoverWindows();
  vt::WaitForQueuesClosed(kWorkerEndLimit);
  VtSetSleepObserver(nullptr);
  vt::SetMessageBoxHandler({});
  vt::winmain::EmitExit(code);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", ProgramName(argc > 0 ? argv[0] : nullptr).c_str(), e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unexpected failure\n", ProgramName(argc > 0 ? argv[0] : nullptr).c_str());
  }
  return 1;
}
