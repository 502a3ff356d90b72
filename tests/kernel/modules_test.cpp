// The module loader: known libraries by ordinal, present modules, names, resources.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "vt/module.h"
#include "vt/windows.h"

namespace {

// The tests drive the module loader through its Win32 calls on a simulated device. Before each
// test the fixture registers Sample.dll as a known library backed by the sample module and records
// the events that the module's entry emits, so attach and detach can be checked by their text. A
// test then puts a file on the device, loads it, and looks at handles, exports, resources, names
// and error codes. Registering and installing are separate steps: a known library still loads only
// when its file exists on the device.
class Modules : public vt::test::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    vt::KnowLibraryModule(u"Sample.dll", VT_SAMPLE_MODULE);
    vt::SetEventSink([this](const std::string& line) { events.push_back(line); });
  }
  void TearDown() override {
    // The sink captures this fixture, so it must be gone before the events vector is destroyed.
    vt::SetEventSink(nullptr);
    DeviceTest::TearDown();
  }
  std::vector<std::string> events;
};

using Call = LONG_PTR (*)();

TEST_F(Modules, KnownLibraryLoadsByOrdinalWithItsHandleAndCountsReferences) {
  // An empty file is enough: exports and resources come from the registered host library, and the
  // file only makes the name present.
  PutFile("\\Windows\\Sample.dll", "");
  HMODULE module = LoadLibraryW(u"Sample.dll");
  ASSERT_NE(module, nullptr) << GetLastError();
  // The number in the event is the entry's reason: 1 is DLL_PROCESS_ATTACH, 0 is
  // DLL_PROCESS_DETACH.
  ASSERT_EQ(events, std::vector<std::string>{"sample 1 \\Windows\\Sample.dll"});

  auto answer = reinterpret_cast<Call>(GetProcAddress(module, MAKEINTRESOURCE(7)));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  auto instance = reinterpret_cast<Call>(GetProcAddress(module, MAKEINTRESOURCE(9)));
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance(), reinterpret_cast<LONG_PTR>(module));  // the entry got the module handle
  // Ordinal 8 sits between the exported 7 and 9, so a lookup that accepted a near match or treated
  // ordinals as a dense range would show up here.
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(8)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(module, u"Answer"), nullptr);  // no export by name
  EXPECT_EQ(GetProcAddress(module, u"VtGetModuleDescriptor"), nullptr);

  // Another spelling of the same file is the same module; only the last release detaches.
  EXPECT_EQ(LoadLibraryW(u"\\WINDOWS\\sample.DLL"), module);
  EXPECT_EQ(GetModuleHandleW(u"SAMPLE"), module);
  // Two LoadLibraryW calls hold two references and GetModuleHandleW adds none, so this release
  // leaves one and emits no event; the next one detaches.
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(FreeLibrary(module));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1], "sample 0 \\Windows\\Sample.dll");
  EXPECT_FALSE(FreeLibrary(module));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(7)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Modules, ResourcesAreFoundByNumericTypeAndId) {
  PutFile("\\Windows\\Sample.dll", "");
  HMODULE module = LoadLibraryW(u"Sample.dll");
  ASSERT_NE(module, nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCE(501), RT_DIALOG());
  ASSERT_NE(found, nullptr);
  HGLOBAL loaded = LoadResource(module, found);
  EXPECT_STREQ(static_cast<const char*>(LockResource(loaded)), "page-template");
  // The size counts the terminator: 13 characters and a null make 14 bytes.
  EXPECT_EQ(SizeofResource(module, found), 14u);

  EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCE(502), RT_DIALOG()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  // Id 501 exists, but only under the dialog type, so the error must name the missing type and not
  // the missing id.
  EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCE(501), MAKEINTRESOURCE(3)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  // A string of digits is a name, not the number 501.
  EXPECT_EQ(FindResourceW(module, u"501", RT_DIALOG()), nullptr);
  // A resource handle of another module is not one of this module's.
  EXPECT_EQ(LoadResource(GetModuleHandleW(nullptr), found), nullptr);
  EXPECT_EQ(SizeofResource(module, reinterpret_cast<HRSRC>(&found)), 0u);
}

TEST_F(Modules, BareNamesResolveOnlyInWindowsAndFilesMustExist) {
  PutFile("\\Temp\\Other.dll", "");
  PutFile("\\Windows\\ril.dll", "");
  struct Case {
    const char16_t* name;
    bool loads;
    LONG error;
  };
  //  name                        loads  error when it does not
  const Case cases[] = {
      {u"Other.dll", false, ERROR_MOD_NOT_FOUND},
      {u"\\Temp\\Other.dll", true, 0},
      {u"Temp\\other.dll", true, 0},  // a path without a leading backslash starts at the root
      {u"ril.dll", true, 0},
      {u"RIL", true, 0},  // ".dll" is added to a name without extension
      {u"Sample.dll", false, ERROR_MOD_NOT_FOUND},  // known, but not installed on the device
      {u"\\Windows", false, ERROR_MOD_NOT_FOUND},
      {u"..\\..\\registry.db", false, ERROR_INVALID_NAME},
      {u"", false, ERROR_MOD_NOT_FOUND},
  };
  for (const auto& c : cases) {
    // Clearing the error first keeps a code left by an earlier row from satisfying this one.
    SetLastError(0);
    HMODULE module = LoadLibraryW(c.name);
    EXPECT_EQ(module != nullptr, c.loads) << vt::ToUtf8(c.name);
    if (!c.loads) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << vt::ToUtf8(c.name);
    }
  }
  // A present module exports nothing, and is named as the file system spells it.
  HMODULE ril = LoadLibraryW(u"RIL.DLL");
  ASSERT_NE(ril, nullptr);
  EXPECT_EQ(GetProcAddress(ril, MAKEINTRESOURCE(1)), nullptr);
  EXPECT_TRUE(DisableThreadLibraryCalls(ril));
  WCHAR name[64];
  // The returned length leaves out the terminator: 9 characters of directory and 7 of file name.
  EXPECT_EQ(GetModuleFileNameW(ril, name, 64), 16u);
  EXPECT_EQ(std::u16string(name), u"\\Windows\\ril.dll");
  WCHAR small[6];
  std::memset(small, 0xBD, sizeof small);
  // With room for 5, the name is cut to 4 characters and a null, and the return value is the
  // buffer size itself.
  EXPECT_EQ(GetModuleFileNameW(ril, small, 5), 5u);
  EXPECT_EQ(std::u16string(small), u"\\Win");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // The sixth element lies past the size passed in, so it must keep the fill pattern.
  EXPECT_EQ(small[5], 0xBDBD);
  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
}

TEST_F(Modules, RefusedAttachUnloadsAndFails) {
  PutFile("\\Windows\\Refuse.dll", "");
  vt::KnowLibraryModule(u"Refuse.dll", VT_SAMPLE_MODULE);
  EXPECT_EQ(LoadLibraryW(u"Refuse.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  // The entry returns FALSE for this file name, yet it is still called once more with the detach
  // reason before the load fails.
  EXPECT_EQ(events, (std::vector<std::string>{"sample 1 \\Windows\\Refuse.dll", "sample 0 \\Windows\\Refuse.dll"}));
  EXPECT_EQ(GetModuleHandleW(u"Refuse.dll"), nullptr);
}

TEST_F(Modules, VTOptResIsKnownFromTheStart) {
  if (!std::filesystem::exists(std::string(VT_LIB_DIR) + "/libVTOptRes.so")) GTEST_SKIP() << "libVTOptRes.so not built";
  PutFile("\\Windows\\VTOptRes.dll", "");
  HMODULE module = LoadLibraryW(u"VTOptRes.dll");
  ASSERT_NE(module, nullptr) << GetLastError();
  EXPECT_NE(GetProcAddress(module, MAKEINTRESOURCE(265)), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
