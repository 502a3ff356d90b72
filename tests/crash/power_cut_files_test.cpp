// Power cuts under the files the system replaces whole: the settings backup
// that the Tools page saves, and a file copied over another (a theme file put
// in place). The platform's file operations are recorded as they happen, and
// every cut point is replayed with many random mixes of what was not synced:
// the target must then be the old file or the new one, byte for byte, never
// empty nor a mix. Writers that put the file in place before it is synced, or
// rewrite it in place, fail the same trials.
//
// VT_POWER_CUT_TRIALS sets the number of replays per writer (default 2000).
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "files/file_events.h"
#include "../backup/backup_test_helpers.h"
#include "backup/backup_file.h"
#include "device_fixture.h"
#include "power_cut_disk.h"
#include "vt/windows.h"

namespace fs = std::filesystem;
using namespace backup_test;

namespace {

int ReplaysPerWriter() {
  const char* text = std::getenv("VT_POWER_CUT_TRIALS");
  return text ? std::max(1, std::atoi(text)) : 2000;
}

unsigned Seed() {
  const char* text = std::getenv("VT_POWER_CUT_SEED");
  return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 0)) : std::random_device{}();
}

// Hands the platform's file operations to a disk while it lives.
class Recorder {
 public:
  explicit Recorder(vt::test::PowerCutDisk& disk) {
    vt::SetFileEventListener([&disk](const vt::FileEventRecord& r) {
      const std::string path(r.path), target(r.target);
      switch (r.event) {
        case vt::FileEvent::Create: disk.Create(path); break;
        case vt::FileEvent::Write: disk.Write(path, r.offset, r.bytes); break;
        case vt::FileEvent::Truncate: disk.Truncate(path, r.offset); break;
        case vt::FileEvent::SyncFile: disk.SyncFile(path); break;
        case vt::FileEvent::Rename: disk.Rename(path, target); break;
        case vt::FileEvent::Remove: disk.Remove(path); break;
        case vt::FileEvent::SyncFolder: disk.SyncFolder(path); break;
      }
    });
  }
  ~Recorder() { vt::SetFileEventListener({}); }
};

class PowerCutFiles : public vt::test::DeviceTest {
 protected:
  std::string Host(const std::string& devicePath) { return fs::weakly_canonical(HostPath(devicePath)).string(); }

  // Runs `write` once while its file operations are recorded, then replays
  // the cuts; returns the first replay that leaves the target neither the
  // old file (absent when there was none) nor the new one, empty when none.
  std::string Trials(const std::string& target, const std::function<void()>& write) {
    const std::string host = Host(target);
    const bool existed = fs::exists(host);
    const std::string old = existed ? ReadHostFile(host) : std::string();
    vt::test::PowerCutDisk disk;
    for (const auto& entry : fs::recursive_directory_iterator(fs::canonical(dir_ + "/fs")))
      if (entry.is_regular_file()) disk.Seed(entry.path().string(), ReadHostFile(entry.path().string()));
    {
      Recorder recorder(disk);
      write();
    }
    const std::string fresh = ReadHostFile(host);
    EXPECT_NE(fresh, old) << "the writer changed nothing: the trials would prove nothing";
    const unsigned seed = Seed();
    std::mt19937 random(seed);
    const size_t cuts = disk.Operations() + 1;
    for (int replay = 0; replay < ReplaysPerWriter(); ++replay) {
      const size_t cut = static_cast<size_t>(replay) % cuts;
      auto files = disk.AfterCut(cut, random);
      auto it = files.find(host);
      const bool asBefore = it == files.end() ? !existed : existed && it->second == old;
      if (asBefore || (it != files.end() && it->second == fresh)) continue;
      return "VT_POWER_CUT_SEED=" + std::to_string(seed) + ", replay " + std::to_string(replay) + ": cut after " +
             std::to_string(cut) + " operations leaves " +
             (it == files.end() ? std::string("no file") : std::to_string(it->second.size()) + " bytes") +
             " (old " + std::to_string(old.size()) + ", new " + std::to_string(fresh.size()) + "); the operations:\n" +
             disk.Describe(0, disk.Operations());
    }
    return {};
  }

  // Settings of a few kilobytes and more, so that a save takes several writes.
  void PutSettings(const std::string& trayList) {
    SetDword(HKEY_LOCAL_MACHINE, kTodayKey, u"Flags", 0x1e);
    SetString(HKEY_LOCAL_MACHINE, kTodayKey, u"TrayList", vt::FromUtf8(trayList));
  }
};

TEST_F(PowerCutFiles, ABackupSaveLeavesTheOldBackupOrTheNewOne) {
  PutSettings(std::string(70000, 't'));
  PutFile("\\Vantalo.reg", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n\"Flags\"=dword:00000001\n\n");
  EXPECT_EQ(Trials("\\Vantalo.reg", [] { ASSERT_EQ(WriteBackupFile(u"\\Vantalo.reg"), 1); }), "");
  // A first save: no file, or the whole backup.
  PutSettings("short");
  EXPECT_EQ(Trials("\\Storage Card\\First.reg", [&] {
              ASSERT_TRUE(CreateDirectoryW(u"\\Storage Card", nullptr));
              ASSERT_EQ(WriteBackupFile(u"\\Storage Card\\First.reg"), 1);
            }),
            "");
}

TEST_F(PowerCutFiles, ACopyOverAFileLeavesTheOldFileOrTheNewOne) {
  PutFile("\\Windows\\Vantalo\\Theme.xml", "<Window old=\"1\"/>");
  PutFile("\\Themes\\Night.xml", "<Window>" + std::string(70000, 'n') + "</Window>");  // two reads and writes
  EXPECT_EQ(Trials("\\Windows\\Vantalo\\Theme.xml",
                   [] { ASSERT_TRUE(CopyFileW(u"\\Themes\\Night.xml", u"\\Windows\\Vantalo\\Theme.xml", FALSE)); }),
            "");
}

// Writers that skip a step: the trials must catch each.
TEST_F(PowerCutFiles, WritersThatSkipAStepFailTheTrials) {
  const std::string fresh(20000, 'n');
  auto writeFile = [&](LPCWSTR path, DWORD disposition, bool flush) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, fresh.data(), static_cast<DWORD>(fresh.size()), &written, nullptr));
    if (flush) {
      ASSERT_TRUE(FlushFileBuffers(file));
    }
    CloseHandle(file);
  };
  struct Writer {
    const char* what;
    std::function<void()> write;
  };
  const Writer writers[] = {
      {"renames before it syncs the file",
       [&] {
         writeFile(u"\\new.tmp", CREATE_NEW, false);
         ASSERT_TRUE(MoveFileExW(u"\\new.tmp", u"\\Target.xml", MOVEFILE_REPLACE_EXISTING));
       }},
      {"rewrites the file in place, synced (as copies did)",
       [&] { writeFile(u"\\Target.xml", CREATE_ALWAYS, true); }},
  };
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.what);
    PutFile("\\Target.xml", "old");
    EXPECT_NE(Trials("\\Target.xml", writer.write), "");
  }
}

}  // namespace
