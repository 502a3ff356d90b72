// `vantalo backup save PATH` and `vantalo backup import PATH`: the backup
// writer and reader on a device path. Their result is all the library says;
// when it is 0 the command looks at the device to tell the user why.
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "backup/backup_file.h"
#include "backup/backup_limits.h"
#include "command.h"
#include "options/host_interface.h"
#include "vantalo/today_item.h"
#include "vt/device.h"

namespace {

// The host plug-in's storage that the reader may touch (its import flag).
struct HostStorage {
  HMODULE languageLibrary = nullptr;
  INT omapPresent = 0, generalShift = 0, optionsWritten = 0, importDone = 0, clear6 = 0, clear7 = 0,
      dialogOpen = 0;
  WCHAR reservedText[1] = {u'\0'};
};

// Prints the one JSON line of the command and turns the result into the exit code; any value but 1
// counts as a failure.
int Report(INT result) {
  std::cout << nlohmann::json{{"result", result}}.dump() << std::endl;
  return result == 1 ? host::kExitOk : host::kExitFailed;
}

// The folder part of a device path: "\Backup\a.reg" gives "\Backup". "\a.reg" and a name without a
// backslash both give the root "\".
std::string Folder(const std::string& path) {
  const size_t slash = path.find_last_of('\\');
  return slash == std::string::npos || slash == 0 ? "\\" : path.substr(0, slash);
}

// What keeps both commands from a path, or empty when the path itself is fine:
// a path of this machine, a name the device refuses, a folder.
std::string PathProblem(const std::string& path, DWORD attributes, DWORD error) {
  // This test needs only the text of the path, so it comes before those that depend on what the
  // device answered.
  if (path.find('/') != std::string::npos)
    return path + " is a path of this machine; give a device path such as \\Vantalo.reg (the device's files lie in " +
           vt::DeviceDir() + "/fs)";
  // The error says something about the path only when the attributes could not be read, so the two
  // are tested together.
  if (attributes == INVALID_FILE_ATTRIBUTES && error == ERROR_INVALID_NAME)
    return path + " is no device path (a name holds < > : \" | ? * or is . or ..); give one such as \\Vantalo.reg";
  // For the root the path is left out of the suggestion, which would otherwise begin with two
  // backslashes.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return path + " is a folder on the device; give the path of a file, such as " +
           (path == "\\" ? std::string() : path) + "\\Vantalo.reg";
  return {};
}

// Goes from the path itself to its folder and then to the registry key, and names the first
// obstacle found. cause is the error of the save itself and is used only when none of these
// explains it.
std::string WhySaveFailed(const std::string& path, DWORD cause) {
  const std::u16string device = vt::FromUtf8(path);
  const DWORD attributes = GetFileAttributesW(device.c_str());
  // Read at once, because the later calls can replace the last error.
  const DWORD error = GetLastError();
  if (std::string problem = PathProblem(path, attributes, error); !problem.empty()) return problem;
  // A file that does not exist is no obstacle to saving, so missing attributes simply pass on to
  // the folder test.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return path + " is read-only on the device; save to another path";
  const std::string folder = Folder(path);
  const DWORD folderAttributes = GetFileAttributesW(vt::FromUtf8(folder).c_str());
  // This also catches a parent that exists but is a file.
  if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return "there is no folder " + folder + " on the device; save into a folder that exists, such as \\Vantalo.reg";
  HKEY key = nullptr;
  // The key is opened only to learn whether it is there, and closed again.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return "the device has no HKLM\\" + vt::ToUtf8(kTodayItemKey) + " to save; run `vantalo init` first";
  RegCloseKey(key);
  return "cannot write " + path + " on the device (error " + std::to_string(cause) +
         "); check that the device folder is writable and has room";
}

// Looks for the cause like WhySaveFailed, but here the file has to exist already and its size
// matters.
std::string WhyImportFailed(const std::string& path, DWORD cause) {
  const std::u16string device = vt::FromUtf8(path);
  const DWORD attributes = GetFileAttributesW(device.c_str());
  const DWORD error = GetLastError();
  if (std::string problem = PathProblem(path, attributes, error); !problem.empty()) return problem;
  if (attributes == INVALID_FILE_ATTRIBUTES && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND))
    return "there is no file " + path + " on the device; write one with `vantalo backup save " + path + "`";
  HANDLE file =
      CreateFileW(device.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened here is not reported on its own; the last message covers it with
  // the error of the import.
  if (file != INVALID_HANDLE_VALUE) {
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    CloseHandle(file);
    // A non-zero high half means at least 4 GB. INVALID_FILE_SIZE in the low half is the failure
    // value of GetFileSize, so it is not taken for a large file.
    if (high != 0 || (size != INVALID_FILE_SIZE && size > kMaxBackupFileBytes))
      return path + " is larger than the " + std::to_string(kMaxBackupFileBytes) +
             " bytes a backup file may have; import a backup that the device wrote";
  }
  return "cannot read " + path + " on the device (error " + std::to_string(cause) + "); check that it is a readable file";
}

// Runs one backup call on PATH; a failure prints {"result":0} with its cause.
int RunBackup(const host::GlobalOptions& global, const std::string& path, bool save) {
  // Even without a device the JSON result line is printed, so a script reading the output gets one
  // in either case.
  if (!host::AttachOrExplain(global)) return Report(0);
  const std::u16string device = vt::FromUtf8(path);
  INT result = 0;
  if (save) {
    result = WriteBackupFile(device.c_str());
  } else {
    // Static, so that the addresses given to SetHostState stay valid after this function returns.
    static HostStorage storage;
    SetHostState(&storage.languageLibrary, &storage.omapPresent, &storage.generalShift, &storage.optionsWritten,
                 &storage.importDone, &storage.clear6, &storage.clear7, storage.reservedText, &storage.dialogOpen);
    result = ReadBackupFile(device.c_str());
  }
  if (result != 1) {
    // Taken before the functions below probe the device, since their calls overwrite the last
    // error.
    const DWORD cause = GetLastError();
    host::Fail(save ? WhySaveFailed(path, cause) : WhyImportFailed(path, cause));
  }
  return Report(result);
}

void SetupBackup(CLI::App& app, host::GlobalOptions& global, int& exitCode) {
  auto* backup = app.add_subcommand("backup", "Write the settings backup file or import one");
  backup->require_subcommand(1);
  // Parsing fills this after SetupBackup has returned, so it must be static. Both subcommands can
  // share it because exactly one of them is accepted per run.
  static std::string path;

  auto* save = backup->add_subcommand("save", "Write the settings to a backup file on the device");
  save->add_option("PATH", path, "Device path of the backup file, for example \\Vantalo.reg")->required();
  // global and exitCode are held by reference and have to outlive the parsing.
  save->callback([&global, &exitCode] { exitCode = RunBackup(global, path, true); });

  auto* import = backup->add_subcommand("import", "Restore the settings from a backup file on the device");
  import->add_option("PATH", path, "Device path of the backup file, for example \\Vantalo.reg")->required();
  import->callback([&global, &exitCode] { exitCode = RunBackup(global, path, false); });
}

}  // namespace

VT_COMMAND(50, SetupBackup);
