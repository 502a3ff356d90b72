// `vantalo init` end to end: profile, device files and the Today item key.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "device_fixture.h"
#include "vt/windows.h"

namespace fs = std::filesystem;

namespace {

using vt::test::RunResult;
using vt::test::RunTool;

// Relative to HKEY_LOCAL_MACHINE, as the registry calls take it. Command-line use needs the
// "HKLM\" prefix in front and UTF-8 text.
constexpr const char16_t* kTodayItemKey = u"SOFTWARE\\Microsoft\\Today\\Items\\Vantalo";

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test its own temporary folder and runs the init command against a device path inside
// it. Results are checked partly through the tool's output and partly by opening the profile, the
// files and the registry from the test itself.
class Init : public ::testing::Test {
 protected:
  // The device folder is deliberately left uncreated. One test relies on that to show that refused
  // arguments create nothing, another puts a plain file in its place.
  void SetUp() override {
    base_ = vt::test::MakeTempDevice();
    ASSERT_FALSE(base_.empty());
    dir_ = base_ + "/new-device";  // init creates the folder itself
  }
  void TearDown() override { vt::test::RemoveTree(base_); }

  // Puts the device option and the command ahead of the given arguments: {"--dpi", "128"} runs as
  // vantalo --device <dir_> init --dpi 128. Calling it again in the same test updates the existing
  // device.
  RunResult RunInit(std::vector<std::string> args) {
    args.insert(args.begin(), {"--device", dir_, "init"});
    return RunTool("vantalo", args);
  }
  // Reads the profile from disk on each call, so call it again after another init; an earlier copy
  // does not follow the change.
  vt::DeviceProfile Profile() {
    vt::DeviceProfile p;
    std::string error;
    EXPECT_TRUE(vt::ReadProfile(dir_, p, error)) << error;
    return p;
  }
  bool Exists(const std::string& devicePath) { return fs::exists(dir_ + "/fs/" + devicePath); }
  // Attaches the test process to the device before reading. Starting from 0xDEADBEEF keeps a read
  // that stores nothing from passing as the expected 0 or 1.
  DWORD TodayValue(const char16_t* name) {
    std::string error;
    EXPECT_TRUE(vt::AttachDevice(dir_, error)) << error;
    DWORD value = 0xDEADBEEF;
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, name, &value);
    return value;
  }
  // base_ is the temporary folder that TearDown removes; dir_ is the device inside it and goes
  // with it.
  std::string base_, dir_;
};

TEST_F(Init, CreatesTheDeviceWithIconsProgramsAndTodayItem) {
  RunResult r = RunInit({});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");

  vt::DeviceProfile p = Profile();
  EXPECT_EQ(p.screenWidth, 240);
  EXPECT_EQ(p.screenHeight, 320);
  EXPECT_EQ(p.dpi, 96);
  // 26 pixels less than the screen height of 320. The same strip is 52 at 192 dpi, as the update
  // test expects.
  EXPECT_EQ(p.workAreaBottom, 294);
  EXPECT_EQ(p.languageId, 0x0409);
  EXPECT_EQ(p.codePage, 1252u);
  EXPECT_FALSE(p.omap.present);

  // Counted so that an icon folder without bitmaps fails the test instead of passing with no
  // comparison made.
  int icons = 0;
  for (const auto& icon : fs::directory_iterator(std::string(VT_SOURCE_DIR) + "/data/icons")) {
    if (icon.path().extension() != ".bmp") continue;
    ++icons;
    fs::path copy = dir_ + "/fs/Windows/Vantalo/default/" + icon.path().filename().string();
    EXPECT_EQ(ReadFile(copy), ReadFile(icon.path())) << copy;
  }
  EXPECT_GT(icons, 0);
  EXPECT_TRUE(Exists("Windows/VTOptRes.dll"));
  EXPECT_TRUE(Exists("Windows/VTScreenSaver.exe"));
  EXPECT_TRUE(Exists("Windows/VantaloOptions.exe"));
  // This file belongs to the phone option, which the default device does not have.
  EXPECT_FALSE(Exists("Windows/ril.dll"));
  EXPECT_EQ(TodayValue(u"Enabled"), 1u);
  EXPECT_EQ(TodayValue(u"Flags"), 0u);
}

TEST_F(Init, UpdateKeepsWhatIsNotGivenAndDerivesFromANewScreen) {
  // Three runs on one folder follow: the first sets much, the second gives two options, the third
  // gives a new screen and takes parts away.
  ASSERT_EQ(RunInit({"--screen", "480x640", "--lang", "0x0407", "--codepage", "1251", "--phone", "--omap", "--clock",
                  "2007-03-15 07:05:09"})
                .exitCode,
            0);
  vt::DeviceProfile p = Profile();
  // Not given on the command line but derived from the screen: 240x320 gives 96, 480x640 gives
  // 192.
  EXPECT_EQ(p.dpi, 192);
  EXPECT_EQ(p.workAreaBottom, 640 - 52);
  EXPECT_TRUE(p.omap.present);
  EXPECT_EQ(p.omap.originalSpeed, 195);
  EXPECT_EQ(p.omap.currentSpeed, 195);
  EXPECT_TRUE(Exists("Windows/ril.dll"));

  // 1031 is 0x0407 in decimal, so both notations must end in the same language.
  ASSERT_EQ(RunInit({"--dpi", "128", "--lang", "1031"}).exitCode, 0);
  p = Profile();
  EXPECT_EQ(p.screenWidth, 480);
  EXPECT_EQ(p.dpi, 128);
  // Still 640 - 52. A new dpi without a new screen does not move the work area.
  EXPECT_EQ(p.workAreaBottom, 588);
  EXPECT_EQ(p.languageId, 0x0407);
  EXPECT_EQ(p.codePage, 1251u);
  EXPECT_EQ(p.clockStart.value_or(""), "2007-03-15 07:05:09");
  EXPECT_TRUE(p.omap.present);
  EXPECT_TRUE(Exists("Windows/ril.dll"));

  // A new screen derives its values afresh, so the dpi of 128 set explicitly before gives way to
  // 96. The --no options also delete files that earlier runs had put on the device.
  ASSERT_EQ(RunInit({"--screen", "240x320", "--no-phone", "--no-omap", "--no-screensaver"}).exitCode, 0);
  p = Profile();
  EXPECT_EQ(p.dpi, 96);
  EXPECT_EQ(p.workAreaBottom, 294);
  EXPECT_FALSE(p.omap.present);
  EXPECT_FALSE(Exists("Windows/ril.dll"));
  EXPECT_FALSE(Exists("Windows/VTScreenSaver.exe"));
}

TEST_F(Init, ClockTakesAnyDayOfTheDeviceCalendar) {
  // The first and last days are the limits of Windows time: FILETIME counts from 1601 and
  // SYSTEMTIME ends with year 30827. The middle one is a leap day beyond 2038, where a 32-bit
  // time_t would overflow.
  for (const char* clock : {"1601-01-01 00:00:00", "2040-02-29 12:00:00", "30827-12-31 23:59:59"}) {
    RunResult r = RunInit({"--clock", clock});
    ASSERT_EQ(r.exitCode, 0) << clock << ": " << r.err;
    EXPECT_EQ(Profile().clockStart.value_or(""), clock);
  }
}

TEST_F(Init, NeverOverwritesExistingFilesOrRegistryValues) {
  ASSERT_EQ(RunInit({}).exitCode, 0);
  // Takes whichever icon the directory yields first; any of them serves.
  fs::path icon = *fs::directory_iterator(dir_ + "/fs/Windows/Vantalo/default");
  std::ofstream(icon, std::ios::trunc) << "mine";
  std::ofstream(dir_ + "/fs/Windows/VTOptRes.dll", std::ios::trunc) << "mine";
  std::string error;
  // The direct registry calls below work on the attached device, so this has to succeed first.
  ASSERT_TRUE(vt::AttachDevice(dir_, error));
  // Init writes Enabled as 1 on a new device, so a 0 that survives the second run shows that the
  // value was not rewritten.
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Enabled", 0), S_OK);
  ASSERT_EQ(RegistryDeleteValue(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Flags"), S_OK);

  ASSERT_EQ(RunInit({}).exitCode, 0);
  EXPECT_EQ(ReadFile(icon), "mine");
  EXPECT_EQ(ReadFile(dir_ + "/fs/Windows/VTOptRes.dll"), "mine");
  EXPECT_EQ(TodayValue(u"Enabled"), 0u);
  EXPECT_EQ(TodayValue(u"Flags"), 0u);  // a missing value is added
}

TEST_F(Init, BadUsageExitsTwoWithOneLine) {
  // Several cases sit just outside a limit or close to a valid form: 0x10000 is one above 16 bits,
  // 2100 is no leap year, 30828 and 1600 are the years next to the calendar's ends. "0409" is
  // refused although 0x0409 and 1031 style numbers are accepted, and 12345 is refused although it
  // is a number.
  const std::vector<std::vector<std::string>> cases = {
      {"--screen", "240"},          {"--screen", "0x320"},      {"--screen", "240x320x1"},
      {"--phone", "--no-phone"},    {"--omap", "--no-omap"},    {"--lang", "german"},      {"--lang", "0409"},
      {"--lang", "-1"},            {"--lang", "0x10000"},
      {"--clock", "2007-02-30 00:00:00"}, {"--clock", "2100-02-29 00:00:00"}, {"--clock", "30828-01-01 00:00:00"},
      {"--clock", "1600-12-31 23:59:59"}, {"--clock", "07:05"}, {"--dpi", "0"},
      {"--codepage", "x"},          {"--codepage", "12345"},    {"--language", "klingon"},
      {"--language", "german", "--no-language"},                {"--frobnicate"},
  };
  for (const auto& args : cases) {
    RunResult r = RunInit(args);
    // The last case has a single argument, so the second is read only when it exists.
    EXPECT_EQ(r.exitCode, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // One check after the loop covers all cases, since none of the runs may have left the folder
  // behind.
  EXPECT_FALSE(fs::exists(dir_));  // nothing was created
}

// Damage of three kinds: every command says so with the way out, and that
// way works, keeping the damaged file beside the fresh registry.
TEST_F(Init, ADamagedRegistryIsSaidByEveryCommandAndResetOnRequest) {
  const std::string today = "HKLM\\" + vt::ToUtf8(kTodayItemKey);
  // Each entry pairs a label for the failure trace with a function that damages the hive file. The
  // lambdas capture nothing, which is what lets them convert to plain function pointers.
  const struct {
    const char* kind;
    void (*damage)(const std::string& hive);
  } damages[] = {
      {"truncated", [](const std::string& hive) { fs::resize_file(hive, 3000); }},
      {"not a database", [](const std::string& hive) { std::ofstream(hive, std::ios::trunc) << std::string(5000, 'x'); }},
      {"a garbled page", [](const std::string& hive) {
         // Opened for reading and writing without truncation, so the rest of the file stays as it
         // was.
         std::fstream file(hive, std::ios::in | std::ios::out | std::ios::binary);
         // Overwrites bytes 4096 to 8191. The start of the file remains intact, so the damage
         // cannot be noticed from its first bytes alone.
         file.seekp(4096);
         file << std::string(4096, '\xff');
       }},
  };
  // Plain init is among them: it must refuse as well, and not replace a damaged registry unasked.
  const std::vector<std::vector<std::string>> commands = {
      {"init"}, {"theme"}, {"reg", "get", today, "Enabled"}, {"backup", "save", "\\x.reg"}, {"options"},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.kind);
    // Starts each kind of damage from a new device; otherwise the ".damaged" file of the previous
    // round would still be there.
    vt::test::RemoveTree(dir_);
    ASSERT_EQ(RunInit({}).exitCode, 0);
    const std::string hive = dir_ + "/registry.db";
    d.damage(hive);
    // Taken before the commands run. The comparison after the reset therefore also shows that the
    // refused commands left the damaged file unchanged.
    const std::string damaged = ReadFile(hive);
    for (const auto& command : commands) {
      std::vector<std::string> args = {"--device", dir_};
      args.insert(args.end(), command.begin(), command.end());
      RunResult r = RunTool("vantalo", args);
      EXPECT_EQ(r.exitCode, 1) << command[0];
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_NE(r.err.find("is damaged"), std::string::npos) << r.err;
      // The hint has to be a complete command with this device's path, ready to be copied.
      EXPECT_NE(r.err.find("`vantalo --device " + dir_ + " init --reset-registry`"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("losing every setting"), std::string::npos) << r.err;
    }
    RunResult reset = RunInit({"--reset-registry"});
    ASSERT_EQ(reset.exitCode, 0) << reset.err;
    EXPECT_NE(reset.out.find("\"damagedRegistryKeptAs\":\"" + hive + ".damaged\""), std::string::npos) << reset.out;
    EXPECT_EQ(ReadFile(hive + ".damaged"), damaged);
    // The reset also fills the fresh registry again: Enabled is back at its initial 1.
    EXPECT_EQ(RunTool("vantalo", {"--device", dir_, "reg", "get", today, "Enabled"}).out, "dword:00000001\n");
    EXPECT_EQ(RunTool("vantalo", {"--device", dir_, "theme"}).exitCode, 0);
  }
}

TEST_F(Init, ResetRegistryKeepsASoundOne) {
  ASSERT_EQ(RunInit({}).exitCode, 0);
  std::string error;
  ASSERT_TRUE(vt::AttachDevice(dir_, error));
  // Init would write 0 here, so 0x20 afterwards means that the sound registry was kept and not
  // rebuilt.
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Flags", 0x20), S_OK);
  RunResult r = RunInit({"--reset-registry"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("damagedRegistryKeptAs"), std::string::npos) << r.out;
  EXPECT_EQ(TodayValue(u"Flags"), 0x20u);
  EXPECT_FALSE(fs::exists(dir_ + "/registry.db.damaged"));
}

TEST_F(Init, AProfileFieldOfTheWrongTypeIsNamedAndInitRepairsIt) {
  const struct {
    const char* profile;
    const char* field;
  } cases[] = {
      // device.json                          the field named
      {R"({"dpi": "96"})", "\"dpi\" must be a whole number"},
      {R"({"screen": {"width": true}})", "\"screen.width\" must be a whole number"},
      {R"({"screen": [240, 320]})", "\"screen\" must be an object"},
      {R"({"omap": {"present": 1}})", "\"omap.present\" must be true or false"},
      {R"({"languageId": 70000})", "\"languageId\" must be a whole number from 0 to 65535, not 70000"},
      {R"({"clock": 5})", "\"clock\" must be a text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    // Also restores a good device.json for the next case, since the previous one was overwritten
    // with a broken profile.
    ASSERT_EQ(RunInit({}).exitCode, 0);
    std::ofstream(dir_ + "/device.json", std::ios::trunc) << c.profile;
    // Listing the registry needs the profile but does not rewrite it, so the complaint is seen
    // before init repairs the file.
    RunResult r = RunTool("vantalo", {"--device", dir_, "reg", "list", "HKLM"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.field), std::string::npos) << r.err;
    // The JSON library's own exception text must not reach the user.
    EXPECT_EQ(r.err.find("json.exception"), std::string::npos) << r.err;
    // No extra option is needed here, unlike a damaged registry, which plain init refuses to
    // touch.
    EXPECT_EQ(RunInit({}).exitCode, 0);
    EXPECT_EQ(RunTool("vantalo", {"--device", dir_, "reg", "list", "HKLM"}).exitCode, 0);
  }
  // The fuzz seeds: used, or refused on one line that names the file.
  for (const auto& entry : fs::directory_iterator(fs::path(VT_SOURCE_DIR) / "tests/malformed/device_profile")) {
    SCOPED_TRACE(entry.path().filename().string());
    // Relies on the device left by the loop above; only its profile is replaced by the seed.
    fs::copy_file(entry.path(), dir_ + "/device.json", fs::copy_options::overwrite_existing);
    RunResult r = RunTool("vantalo", {"--device", dir_, "reg", "list", "HKLM"});
    // Either outcome is accepted for a seed, but a refusal must be exit code 1 with a message
    // naming device.json and the quoted field.
    EXPECT_TRUE(r.exitCode == 0 || (r.exitCode == 1 && r.err.find("device.json: \"") != std::string::npos)) << r.err;
    EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST_F(Init, UnwritableDeviceExitsOne) {
  // A plain file occupies the device path, so init cannot create its folder there. The message
  // must point at --device, the option to correct.
  std::ofstream(dir_) << "a file, not a folder";
  RunResult r = RunInit({});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("--device"), std::string::npos) << r.err;

  // Help is asked for without a device, so it must not depend on the blocked path.
  RunResult help = RunTool("vantalo", {"init", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--no-screensaver"), std::string::npos);
}

}  // namespace
