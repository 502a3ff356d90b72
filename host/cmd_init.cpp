// `vantalo init`: creates or updates a device folder: its profile, the default
// image folder, the placeholder programs and libraries, and the Today item key;
// on request the language module, and an empty registry for a damaged one.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "command.h"
#include "device_language.h"
#include "options_host.h"
#include "registry_health.h"
#include "vt/device.h"
#include "vt/windows.h"

namespace fs = std::filesystem;

namespace host {
namespace {

// What the command line gave. An empty string or an empty optional means the option was absent,
// and ApplyOptions then leaves the matching profile field as it is.
struct InitOptions {
  std::string screen;
  std::optional<int> dpi;
  std::string language;
  std::optional<unsigned> codePage;
  // Each pair has three states: with neither flag set, the device keeps what it has. Setup refuses
  // both flags together.
  bool phone = false, noPhone = false;
  bool omap = false, noOmap = false;
  std::string clock;
  bool noScreenSaver = false;
  std::string languageFile;  // --language FILE|NAME, read before anything is made
  std::string languageBytes;
  bool noLanguage = false;
  bool resetRegistry = false;
};

constexpr int kDefaultOmapSpeed = 195;  // MHz, original and current speed of a new OMAP processor

// The fourth conversion is there to catch trailing text: "240x320" fills three fields and passes,
// "240x320p" fills four and "240x" only two, so both are refused. Width and height may be
// overwritten even when the result is false.
bool ParseScreen(const std::string& text, int& width, int& height) {
  char x = 0, tail = 0;
  return std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &tail) == 3 && (x == 'x' || x == 'X') &&
         width > 0 && height > 0 && width <= 4096 && height <= 4096;
}

// A language id in hex with 0x (0x0409) or in decimal (1033). A leading zero
// without 0x ("0409") is refused rather than guessed at.
bool ParseLanguage(const std::string& text, uint16_t& id) {
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  std::string digits = hex ? text.substr(2) : text;
  // Five digits are enough for 65535 and keep std::stoul far from overflow. A bare "0x" is too
  // short to count as hex and is refused here for its leading zero.
  if (digits.empty() || digits.size() > 5 || (!hex && digits.size() > 1 && digits[0] == '0')) return false;
  for (char c : digits)
    if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
      return false;
  unsigned long v = std::stoul(digits, nullptr, hex ? 16 : 10);
  // Five digits can still exceed 16 bits: 70000 is refused here, and id is written only for an
  // accepted value.
  if (v == 0 || v > 0xFFFF) return false;
  id = static_cast<uint16_t>(v);
  return true;
}

// An ANSI code page the device can convert with (glibc iconv), as a number.
std::string CheckCodePage(const std::string& text) {
  // Works as a CLI11 validator: an empty result accepts the text, and anything else is the message
  // shown to the user.
  unsigned long value = 0;
  size_t used = 0;
  try {
    value = std::stoul(text, &used, 10);
  } catch (const std::exception&) {
    // std::stoul throws when there is no number or it is too large; zero characters used marks
    // both cases for the test below.
    used = 0;
  }
  // Comparing used with the length refuses "1252x". The minus sign needs its own test because
  // std::stoul accepts it and wraps the value. An empty text stops at used == 0, before text[0] is
  // read.
  if (used == 0 || used != text.size() || text[0] == '-' || value == 0 || value > 65535)
    return "expected a code page number such as 1252 or 1251";
  if (!IsValidCodePage(static_cast<UINT>(value)))
    return "code page " + text + " cannot be converted on this machine (iconv has no CP" + text +
           "); use one such as 1252 (Western European) or 1251 (Cyrillic)";
  return {};
}

// Both sides must be within 320: 240x320 and 320x320 are low resolution, 480x640 is not.
bool LowResolution(int width, int height) { return width <= 320 && height <= 320; }

// The repository's data folder: next to the build tree first, else where the
// tool was built from.
std::optional<fs::path> DataFolder() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Two levels above the program's folder: a program in /r/build/host looks in /r/data. The
    // icons subfolder is what identifies the right folder.
    fs::path candidate = self.parent_path() / ".." / ".." / "data";
    if (fs::is_directory(candidate / "icons", ec)) return fs::weakly_canonical(candidate, ec);
  }
  // VT_SOURCE_DIR is fixed when the tool is built, so this fallback works only while the
  // repository is still there. With neither folder found, RunInit explains the failure.
  fs::path compiled = fs::path(VT_SOURCE_DIR) / "data";
  if (fs::is_directory(compiled / "icons", ec)) return compiled;
  return std::nullopt;
}

// Device file helpers over the platform's file API, so that the device's
// case-insensitive names are matched as the system itself would.
bool EnsureFolder(const std::u16string& path, std::string& error) {
  // CreateDirectoryW makes only the last part of a path, so callers have to ensure the parents
  // first.
  if (CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
    // "Already exists" is also reported when a file has the name, so the attributes decide whether
    // it really is a folder.
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
  }
  error = "cannot create the device folder " + vt::ToUtf8(path) + " (error " + std::to_string(GetLastError()) +
          "); check that the device folder is writable or use another --device";
  return false;
}

// Creates a file with the given bytes unless one is there already.
bool EnsureFile(const std::u16string& path, const std::string& bytes, std::string& error) {
  // CREATE_NEW tests and creates in one step, so a file already on the device is never truncated.
  // Its content is not compared with bytes.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) return true;
    error = "cannot create the device file " + vt::ToUtf8(path) + " (error " + std::to_string(GetLastError()) +
            "); check that the device folder is writable";
    return false;
  }
  DWORD written = 0;
  // An empty placeholder needs no write: creating the file was enough. Otherwise a short write
  // counts as a failure too.
  bool ok = bytes.empty() ||
            (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size());
  CloseHandle(file);
  if (!ok) {
    // A partial file must not stay, because the next run would find it and take it for complete.
    // It is deleted after the handle is closed, as an open file could refuse deletion.
    DeleteFileW(path.c_str());
    error = "cannot write the device file " + vt::ToUtf8(path) + "; check the free space of the device folder";
  }
  return ok;
}

bool EnsureNoFile(const std::u16string& path, std::string& error) {
  // A file or folder that is not there already meets the goal, so both errors count as success.
  if (DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND)
    return true;
  error = "cannot remove the device file " + vt::ToUtf8(path) + " (error " + std::to_string(GetLastError()) +
          "); remove its read-only attribute or the file itself";
  return false;
}

// Collects the bitmaps first and copies them afterwards. The device's default image folder has to
// exist by then, which RunInit sees to.
bool CopyIcons(const fs::path& iconFolder, std::string& error) {
  std::error_code ec;
  std::vector<fs::path> icons;
  for (const auto& entry : fs::directory_iterator(iconFolder, ec)) {
    std::string ext = entry.path().extension().string();
    // Lowercased so that ".BMP" files are taken as well.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (entry.is_regular_file(ec) && ext == ".bmp") icons.push_back(entry.path());
  }
  if (ec) {
    error = "cannot read the icon folder " + iconFolder.string() + "; check the repository's data/icons";
    return false;
  }
  for (const auto& icon : icons) {
    std::ifstream in(icon, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The stream is in a failed state when the icon could not be opened.
    if (!in) {
      error = "cannot read the icon " + icon.string() + "; check the repository's data/icons";
      return false;
    }
    // Going through EnsureFile means an icon already on the device, perhaps replaced by the user,
    // is kept.
    std::u16string target = u"\\Windows\\Vantalo\\default\\" + vt::FromUtf8(icon.filename().string());
    if (!EnsureFile(target, bytes.str(), error)) return false;
  }
  return true;
}

// A registry call that failed: a hive found damaged only now has its own way out.
std::string RegistryFailure(const std::string& what, LONG result) {
  if (result == ERROR_BADDB) return DamagedRegistryMessage(vt::DeviceDir());
  return what + " (error " + std::to_string(result) + "); check that registry.db of the device is writable";
}

// Sets a DWORD of the Today item key only when the value is missing.
bool EnsureTodayItemValue(HKEY key, const char16_t* name, DWORD value, std::string& error) {
  // With no buffers the query only tells whether the value exists; its type and data do not
  // matter, so a setting already made survives another init.
  LONG result = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr);
  if (result == ERROR_SUCCESS) return true;
  // Only a missing value is written. Any other query error stays in result and is reported below,
  // as a failed write is.
  if (result == ERROR_FILE_NOT_FOUND)
    result = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  if (result == ERROR_SUCCESS) return true;
  error = RegistryFailure("cannot write " + vt::ToUtf8(name) + " of HKLM\\" + vt::ToUtf8(kTodayItemKey), result);
  return false;
}

bool EnsureTodayItemKey(std::string& error) {
  HKEY key = nullptr;
  // Opens the key when it exists and creates it otherwise, so a repeated init goes the same way.
  LONG result = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS) {
    error = RegistryFailure("cannot create HKLM\\" + vt::ToUtf8(kTodayItemKey), result);
    return false;
  }
  bool ok = EnsureTodayItemValue(key, u"Enabled", 1, error) && EnsureTodayItemValue(key, u"Flags", 0, error);
  // Flushed here so that a failed commit is reported by init itself. The key is closed below
  // whether or not this worked.
  if (ok && (result = RegFlushKey(key)) != ERROR_SUCCESS) {
    error = RegistryFailure("cannot commit the registry of the device", result);
    ok = false;
  }
  RegCloseKey(key);
  return ok;
}

// The attached device's hive, sound or, with --reset-registry, set aside when
// damaged; false after saying why not. keptAs names a copy set aside.
bool PrepareRegistry(const std::string& dir, bool reset, std::string& keptAs) {
  const long rc = vt::CheckRegistry();
  // The reset applies only to a hive found damaged. With a sound one, or without the option,
  // ExplainRegistryProblem decides and tells the user what is wrong.
  if (rc != ERROR_BADDB || !reset) return ExplainRegistryProblem(dir, rc);
  if (const long moved = vt::SetRegistryAside(keptAs); moved != ERROR_SUCCESS) {
    Fail("cannot set the damaged " + dir + "/registry.db aside (error " + std::to_string(moved) +
         "); move it out of the device folder yourself and run `vantalo init` again");
    return false;
  }
  return true;
}

// Changes only the fields whose options were given. The validators in Setup have already accepted
// the texts, so the results of the parsers are not checked again.
void ApplyOptions(const InitOptions& o, vt::DeviceProfile& p) {
  bool screenGiven = !o.screen.empty();
  if (screenGiven) {
    ParseScreen(o.screen, p.screenWidth, p.screenHeight);
    // The fields derived from the screen follow a new screen.
    bool lowRes = LowResolution(p.screenWidth, p.screenHeight);
    // A 480x640 screen gets 192 dpi and a work area ending at 640 - 52 = 588; 240x320 gets 96 dpi
    // and 320 - 26 = 294.
    p.dpi = lowRes ? 96 : 192;
    p.workAreaBottom = p.screenHeight - 26 * (lowRes ? 1 : 2);
  }
  // Applied after the screen, so an explicit --dpi wins over the derived one.
  if (o.dpi) p.dpi = *o.dpi;
  if (!o.language.empty()) ParseLanguage(o.language, p.languageId);
  if (o.codePage) p.codePage = *o.codePage;
  if (!o.clock.empty()) p.clockStart = o.clock;
  if (o.omap) {
    p.omap.present = true;
    // Speeds already in the profile are kept. On a new device the original speed becomes 195 and
    // the current speed follows it.
    if (p.omap.originalSpeed <= 0) p.omap.originalSpeed = kDefaultOmapSpeed;
    if (p.omap.currentSpeed <= 0) p.omap.currentSpeed = p.omap.originalSpeed;
  }
  // Only the presence is cleared; the speeds stay in the profile and are used again by a later
  // --omap.
  if (o.noOmap) p.omap.present = false;
}

int RunInit(const GlobalOptions& global, InitOptions& o) {
  std::string dir = ResolveDeviceDir(global);
  std::error_code ec;
  // Looked up early because named language files lie in it, but a missing folder is reported only
  // further down: a language file given by path does not need it.
  auto data = DataFolder();
  // A language file that cannot be read ends the command as a usage error before any folder has
  // been created.
  if (!o.languageFile.empty()) {
    std::string error;
    if (!ReadLanguageFile(o.languageFile, data ? *data / "languages" : fs::path(), o.languageBytes, error)) {
      Fail(error);
      return kExitUsage;
    }
  }
  // Asked before the profile is written, since afterwards device.json exists in any case and
  // "created" would be wrong.
  bool existed = fs::exists(fs::path(dir) / "device.json", ec);
  // Creating the fs subfolder also creates the device folder above it.
  fs::create_directories(fs::path(dir) / "fs", ec);
  if (ec) {
    Fail("cannot create the device folder " + dir + " (" + ec.message() + "); choose a writable --device DIR");
    return kExitFailed;
  }

  if (!data) {
    Fail("cannot find the icons in data/icons next to the build or in " + std::string(VT_SOURCE_DIR) +
         "; run vantalo from its build tree or rebuild it where the repository lies");
    return kExitFailed;
  }

  // An unreadable profile is replaced: init is how a broken device is repaired.
  // The hive is looked at before anything changes, unless the old profile
  // keeps the device from being attached until the new one is written.
  vt::DeviceProfile profile;
  std::string error, keptAs;
  const bool readable = vt::ReadProfile(dir, profile, error) && vt::AttachDevice(dir, error);
  // Goes back to the defaults, whatever the failed attempt left in the profile.
  if (!readable) profile = vt::DeviceProfile{};
  // Of this call and the one after the new profile is written, only one runs, depending on
  // readable. Here a registry problem ends the command with the old profile still untouched.
  if (readable && !PrepareRegistry(dir, o.resetRegistry, keptAs)) return kExitFailed;
  ApplyOptions(o, profile);
  // Attached again after writing, so that the steps below work on the device as the new profile
  // describes it.
  if (!vt::WriteProfile(dir, profile, error) || !vt::AttachDevice(dir, error)) {
    Fail(error + "; choose a writable --device DIR");
    return kExitFailed;
  }
  if (!readable && !PrepareRegistry(dir, o.resetRegistry, keptAs)) return kExitFailed;

  // The chain stops at the first failure, whose message is then in error. Folders come before the
  // files inside them. A part such as !o.phone || ... is skipped when its option was not given,
  // whereas the screen saver is put back on each run without --no-screensaver.
  bool ok = EnsureFolder(u"\\Windows", error) && EnsureFolder(u"\\Windows\\Vantalo", error) &&
            EnsureFolder(u"\\Windows\\Vantalo\\default", error) && CopyIcons(*data / "icons", error) &&
            EnsureFile(u"\\Windows\\VTOptRes.dll", "", error) &&
            EnsureFile(u"\\Windows\\VantaloOptions.exe", "", error) &&
            (o.noScreenSaver ? EnsureNoFile(u"\\Windows\\VTScreenSaver.exe", error)
                             : EnsureFile(u"\\Windows\\VTScreenSaver.exe", "", error)) &&
            (!o.phone || EnsureFile(u"\\Windows\\ril.dll", "", error)) &&
            (!o.noPhone || EnsureNoFile(u"\\Windows\\ril.dll", error)) &&
            (o.languageFile.empty() || InstallLanguageModule(o.languageBytes, error)) &&
            (!o.noLanguage || EnsureNoFile(kLanguageFile, error)) && EnsureTodayItemKey(error);
  if (!ok) {
    Fail(error);
    return kExitFailed;
  }
  nlohmann::ordered_json result{{"device", dir}, {"created", !existed}};
  // Present only when a damaged registry was set aside in this run.
  if (!keptAs.empty()) result["damagedRegistryKeptAs"] = keptAs;
  // The folder name may hold bytes that are not UTF-8; the replace handler substitutes them where
  // dump would otherwise throw.
  std::cout << result.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << std::endl;
  return kExitOk;
}

void Setup(CLI::App& app, GlobalOptions& global, int& exitCode) {
  // Shared ownership, because the options are filled and the callback runs after Setup has
  // returned. The copy held by the callback keeps the object alive until then.
  auto options = std::make_shared<InitOptions>();
  CLI::App* cmd = app.add_subcommand("init", "Create a device folder, or update the one there");
  cmd->add_option("--screen", options->screen, "Screen size WIDTHxHEIGHT (default 240x320)")
      ->check(CLI::Validator(
          [](std::string& v) {
            // The parsed numbers are dropped here; ApplyOptions parses the same text again.
            int w, h;
            return ParseScreen(v, w, h) ? std::string() : "expected WIDTHxHEIGHT such as 240x320, each 1 to 4096";
          },
          "WxH"));
  cmd->add_option("--dpi", options->dpi, "Dots per inch (default 96, or 192 when the screen is not low resolution)")
      ->check(CLI::Range(1, 1200));
  cmd->add_option("--lang", options->language, "Language id (default 0x0409)")
      ->check(CLI::Validator(
          [](std::string& v) {
            uint16_t id;
            return ParseLanguage(v, id) ? std::string() : "expected a language id such as 0x0409 (hex with 0x) or 1033";
          },
          "LANGID"));
  cmd->add_option("--codepage", options->codePage, "ANSI code page, one iconv converts (default 1252)")
      ->type_name("CODEPAGE")
      ->check(CLI::Validator([](std::string& v) { return CheckCodePage(v); }, ""));
  auto* phone = cmd->add_flag("--phone", options->phone, "The device has a phone (\\Windows\\ril.dll)");
  auto* noPhone = cmd->add_flag("--no-phone", options->noPhone, "The device has no phone");
  // Giving both flags is refused while parsing, so RunInit never has to choose between creating
  // and removing the file.
  phone->excludes(noPhone);
  auto* omap = cmd->add_flag("--omap", options->omap, "The device has an OMAP processor");
  auto* noOmap = cmd->add_flag("--no-omap", options->noOmap, "The device has no OMAP processor");
  omap->excludes(noOmap);
  cmd->add_option("--clock", options->clock, "Fixed start of the virtual clock, \"YYYY-MM-DD HH:MM:SS\"")
      ->check(CLI::Validator(
          [](std::string& v) {
            return vt::ParseClockStart(v) ? std::string() : "expected a date and time such as \"2007-03-15 07:05:09\"";
          },
          "TIME"));
  cmd->add_flag("--no-screensaver", options->noScreenSaver, "Leave \\Windows\\VTScreenSaver.exe out");
  auto* language = cmd->add_option("--language", options->languageFile,
                                   "Install a language file as \\Windows\\VTLanguage.dll, replacing the one there: "
                                   "a file of ID<TAB>TEXT lines, or english or german from data/languages")
                       ->type_name("FILE|NAME");
  auto* noLanguage = cmd->add_flag("--no-language", options->noLanguage,
                                   "Remove \\Windows\\VTLanguage.dll: the built-in texts are shown");
  // Installing and removing the language module in one run would contradict each other, so this
  // pair is refused as well.
  language->excludes(noLanguage);
  cmd->add_flag("--reset-registry", options->resetRegistry,
                "When registry.db is damaged, set it aside as registry.db.damaged and start an empty registry "
                "(every setting in it is lost); a sound registry is kept");
  // options is captured by value to share its ownership, while global and exitCode are references
  // that must outlive the parsing.
  cmd->callback([&global, &exitCode, options] { exitCode = RunInit(global, *options); });
}

}  // namespace

VT_COMMAND(10, Setup);

}  // namespace host
