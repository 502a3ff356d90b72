// `vantalo backup save PATH` and `vantalo backup import PATH`: the backup
// writer and reader on a device path.
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "backup/backup_file.h"
#include "command.h"
#include "options/host_interface.h"
#include "vt/device.h"

namespace {

// The host plug-in's storage that the reader may touch (its import flag).
struct HostStorage {
  // Everything starts at zero, null or the empty string, as no host plug-in is running to fill it
  // in.
  HMODULE languageLibrary = nullptr;
  INT omapPresent = 0, generalShift = 0, optionsWritten = 0, importDone = 0, clear6 = 0, clear7 = 0,
      dialogOpen = 0;
  WCHAR reservedText[1] = {u'\0'};
};

// Prints the result as one line of JSON whatever it is; only 1 becomes the success exit code.
int Report(INT result) {
  std::cout << nlohmann::json{{"result", result}}.dump() << std::endl;
  return result == 1 ? host::kExitOk : host::kExitFailed;
}

// The callbacks run after this function has returned, so path is static and the captured
// references must outlive parsing. Both subcommands can share path because exactly one of them is
// accepted per run.
void SetupBackup(CLI::App& app, host::GlobalOptions& global, int& exitCode) {
  auto* backup = app.add_subcommand("backup", "Write the settings backup file or import one");
  backup->require_subcommand(1);
  static std::string path;

  auto* save = backup->add_subcommand("save", "Write the settings to a backup file on the device");
  save->add_option("PATH", path, "Device path of the backup file, for example \\Vantalo.reg")->required();
  save->callback([&global, &exitCode] {
    // The backup path is a device path, so the device is attached before the writer is called.
    if (!host::AttachOrExplain(global)) {
      exitCode = host::kExitFailed;
      return;
    }
    exitCode = Report(WriteBackupFile(vt::FromUtf8(path).c_str()));
  });

  auto* import = backup->add_subcommand("import", "Restore the settings from a backup file on the device");
  import->add_option("PATH", path, "Device path of the backup file, for example \\Vantalo.reg")->required();
  import->callback([&global, &exitCode] {
    if (!host::AttachOrExplain(global)) {
      exitCode = host::kExitFailed;
      return;
    }
    // Static, so the pointers handed to SetHostState stay valid until the process ends.
    static HostStorage storage;
    // Has to come before ReadBackupFile, which works on this state.
    SetHostState(&storage.languageLibrary, &storage.omapPresent, &storage.generalShift, &storage.optionsWritten,
                 &storage.importDone, &storage.clear6, &storage.clear7, storage.reservedText, &storage.dialogOpen);
    exitCode = Report(ReadBackupFile(vt::FromUtf8(path).c_str()));
  });
}

}  // namespace

VT_COMMAND(50, SetupBackup);
