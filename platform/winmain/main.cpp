// A program's main(): attaches the device of $VANTALO_DEVICE (else ./device),
// runs $VANTALO_SCRIPT when it names a file (on the virtual clock), prints the
// program's events and calls its WinMain.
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

std::u16string CommandLine(int argc, char** argv) {
  std::u16string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += u' ';
    line += vt::FromUtf8(argv[i]);
  }
  return line;
}

void EndLeftoverWindows() {
  for (HWND window : vt::TopLevelWindows())
    if (IsWindow(window)) DestroyWindow(window);
}

int Run(int argc, char** argv) {
  const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
  const char* deviceEnv = std::getenv("VANTALO_DEVICE");
  std::string device = deviceEnv && *deviceEnv ? deviceEnv : "./device";
  std::string error;
  std::error_code ec;
  if (!std::filesystem::is_directory(device, ec)) {
    std::fprintf(stderr, "%s: there is no device folder %s; make one with `vantalo init` or set VANTALO_DEVICE\n",
                 program.c_str(), device.c_str());
    return 1;
  }
  if (!vt::AttachDevice(device, error)) {
    std::fprintf(stderr, "%s: cannot use the device %s: %s; make one with `vantalo init` or set VANTALO_DEVICE\n",
                 program.c_str(), device.c_str(), error.c_str());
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

  std::u16string commandLine = CommandLine(argc, argv);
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
