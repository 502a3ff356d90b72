// CreateProcessW: the device records what would start and runs nothing.
#include <atomic>

#include <nlohmann/json.hpp>

#include "kernel/handles.h"
#include "files/paths.h"
#include "vt/device.h"
#include "vt/kernel.h"

namespace {

// A started program has already ended with exit code 0: its handles are
// signalled at once.
struct EndedProcess : vt::kernel::Object {
  EndedProcess() : Object(vt::kernel::ObjectKind::Process) {}
  bool Waitable() const override { return true; }
  bool TryAcquire(uint64_t) override { return true; }
};

// The next id a started process or its thread gets; from 0x2000, in steps of 4.
std::atomic<DWORD> gNextProcessId{0x2000};

// Splits a command line into its program (quoted or up to the first blank) and the rest.
void SplitCommandLine(std::u16string_view line, std::u16string& program, std::u16string& rest) {
  size_t i = 0;
  while (i < line.size() && line[i] == u' ') ++i;
  size_t end;
  if (i < line.size() && line[i] == u'"') {
    end = line.find(u'"', i + 1);
    program = line.substr(i + 1, end == std::u16string_view::npos ? std::u16string_view::npos : end - i - 1);
    end = end == std::u16string_view::npos ? line.size() : end + 1;
  } else {
    end = line.find(u' ', i);
    if (end == std::u16string_view::npos) end = line.size();
    program = line.substr(i, end - i);
  }
  while (end < line.size() && line[end] == u' ') ++end;
  rest = line.substr(end);
}

}  // namespace

extern "C" {

// The start is recorded as a `process` event whether or not the program is
// there: the event shows what the system asked the device to run. The call
// succeeds when the file exists; a bare name is looked up in \Windows and a
// name without an extension gets ".exe", as the device does.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, void* startupInfo,
                    LPPROCESS_INFORMATION processInformation) {
  std::u16string program, arguments;
  if (applicationName && *applicationName) {
    program = applicationName;
    if (commandLine) arguments = commandLine;
  } else if (commandLine) {
    SplitCommandLine(commandLine, program, arguments);
  }
  if (program.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (program.find_first_of(u"\\/") == std::u16string::npos) program = u"\\Windows\\" + program;
  size_t nameStart = program.find_last_of(u"\\/") + 1;
  if (program.find(u'.', nameStart) == std::u16string::npos) program += u".exe";

  nlohmann::ordered_json event{{"event", "process"}, {"path", vt::ToUtf8(program)}, {"cmdline", vt::ToUtf8(arguments)}};
  vt::EmitEvent(event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));

  vt::ResolvedPath resolved;
  DWORD error = vt::ResolveDevicePath(program, resolved, false);
  if (error == ERROR_SUCCESS && resolved.kind != vt::EntryKind::File) error = ERROR_FILE_NOT_FOUND;
  if (error != ERROR_SUCCESS) {
    SetLastError(error == ERROR_PATH_NOT_FOUND ? ERROR_FILE_NOT_FOUND : error);
    return FALSE;
  }
  if (processInformation) {
    processInformation->hProcess = vt::kernel::Insert(std::make_shared<EndedProcess>());
    processInformation->hThread = vt::kernel::Insert(std::make_shared<EndedProcess>());
    processInformation->dwProcessId = gNextProcessId.fetch_add(4);
    processInformation->dwThreadId = gNextProcessId.fetch_add(4);
  }
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  if (!vt::kernel::Lookup(process, vt::kernel::ObjectKind::Process)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = 0;
  return TRUE;
}

}  // extern "C"
