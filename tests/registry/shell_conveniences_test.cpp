// The shell's registry conveniences: key creation, string terminators, and
// failures that leave the caller's buffer alone.
#include <string>
#include <vector>

#include "device_fixture.h"
#include "vt/registry.h"

namespace {

constexpr LPCWSTR kItem = u"SOFTWARE\\Microsoft\\Today\\Items\\Vantalo";

class RegistryShellTest : public vt::test::DeviceTest {};

TEST_F(RegistryShellTest, SetCreatesTheKeyAndGetReadsItBack) {
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kItem, u"Flags", 0x10000201), S_OK);
  ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, kItem, u"ThemeFile", u"\\Windows\\Vantalo\\default.xml"), S_OK);
  DWORD flags = 0;
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, kItem, u"flags", &flags), S_OK);
  EXPECT_EQ(flags, 0x10000201u);
  WCHAR text[1024];
  EXPECT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, kItem, u"ThemeFile", text, 1024), S_OK);
  EXPECT_EQ(std::u16string(text), u"\\Windows\\Vantalo\\default.xml");
  // The stored size includes the terminator.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kItem, 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExW(key, u"ThemeFile", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, (std::u16string(u"\\Windows\\Vantalo\\default.xml").size() + 1) * 2);
  RegCloseKey(key);
  EXPECT_EQ(RegistryDeleteValue(HKEY_LOCAL_MACHINE, kItem, u"ThemeFile"), S_OK);
  EXPECT_EQ(RegistryDeleteValue(HKEY_LOCAL_MACHINE, kItem, u"ThemeFile"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryShellTest, GetStringFitsWithItsTerminatorOrFailsUntouched) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kItem, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char16_t bare[] = u"abcd";  // stored without its terminator
  ASSERT_EQ(RegSetValueExW(key, u"Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>(bare), 8), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(bare), 10),
            ERROR_SUCCESS);
  DWORD number = 7;
  ASSERT_EQ(RegSetValueExW(key, u"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, kItem, u"Full", u"abcd"), S_OK);

  struct Case {
    LPCWSTR name;
    UINT chars;
    bool ok;
  };
  const Case cases[] = {
      /* value     buffer  reads */
      {u"Bare", 5, true},     {u"Bare", 4, false},   {u"Full", 5, true},  {u"Full", 4, false},
      {u"Expand", 16, false}, {u"Number", 16, false}, {u"None", 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vt::ToUtf8(c.name) + " in " + std::to_string(c.chars));
    std::vector<WCHAR> buffer(16, 0xbdbd);
    HRESULT hr = RegistryGetString(HKEY_LOCAL_MACHINE, kItem, c.name, buffer.data(), c.chars);
    EXPECT_EQ(SUCCEEDED(hr), c.ok) << std::hex << hr;
    if (c.ok) {
      EXPECT_EQ(std::u16string(buffer.data()), u"abcd");
    } else {
      EXPECT_EQ(buffer, std::vector<WCHAR>(16, 0xbdbd));
    }
  }
  DWORD sentinel = 0xdeadbeef;
  EXPECT_TRUE(FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, kItem, u"Full", &sentinel)));
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"No\\Such\\Key", u"Flags", &sentinel),
            HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(sentinel, 0xdeadbeef);
}

}  // namespace
