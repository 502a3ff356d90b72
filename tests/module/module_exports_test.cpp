// libVTOptRes.so as the host plug-in meets it: loaded by name, every theme
// function reached by ordinal, nothing but the loader's descriptor by name.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>

#include "../theme/theme_fixture.h"

namespace vt::test {
namespace {

using LoadThemeFn = void (*)(ThemeLayout**, int32_t*);
using SetThemeResourcesFn = int32_t (*)(HBITMAP*, HBITMAP*, HBITMAP*);

// These tests load the built theme library through the module loader and check what its users can
// reach. Load installs an empty device file and loads the library by name; the tests then resolve
// functions by ordinal, inspect the shared object's own symbols, and call the theme functions to
// see the scale chosen at attach.
class ModuleExportsTest : public DeviceTest {
 protected:
  HMODULE Load() {
    PutFile("\\Windows\\VTOptRes.dll", "");
    HMODULE module = LoadLibraryW(u"VTOptRes.dll");
    EXPECT_NE(module, nullptr) << "error " << GetLastError();
    return module;
  }
};

TEST_F(ModuleExportsTest, ThemeFunctionsAreReachedByOrdinalOnly) {
  HMODULE module = Load();
  ASSERT_NE(module, nullptr);
  for (WORD ordinal : {250, 252, 261, 265, 266, 267, 268, 269})
    EXPECT_NE(GetProcAddressW(module, MAKEINTRESOURCE(ordinal)), nullptr) << ordinal;
  EXPECT_EQ(GetProcAddressW(module, MAKEINTRESOURCE(264)), nullptr);
  EXPECT_EQ(GetProcAddressW(module, u"LoadTheme"), nullptr);
  // RTLD_NOLOAD finds the object only if it is already in the process, so success proves that
  // LoadLibraryW mapped this very file. It also takes a reference, which dlclose gives back.
  void* object = dlopen((std::string(VT_LIB_DIR) + "/libVTOptRes.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(object, nullptr);
  EXPECT_NE(dlsym(object, "VtGetModuleDescriptor"), nullptr);
  // LoadTheme is looked up both plain and under its C++ mangled name, so neither linkage may leak
  // it.
  for (const char* hidden : {"LoadTheme", "_Z9LoadThemePP11ThemeLayoutPi", "DisplayScale", "ScaleLayout"})
    EXPECT_EQ(dlsym(object, hidden), nullptr) << hidden;
  dlclose(object);
  FreeLibrary(module);
}

TEST_F(ModuleExportsTest, AttachFixesTheScaleFromTheScreen) {
  DeviceProfile profile;
  profile.screenWidth = 480;
  profile.screenHeight = 640;
  // The profile must be in place before Load, because the scale is fixed during attach.
  UseProfile(profile);
  HMODULE module = Load();
  ASSERT_NE(module, nullptr);
  auto setResources = ExportAs<SetThemeResourcesFn>(module, 261);
  auto loadTheme = ExportAs<LoadThemeFn>(module, 265);
  HBITMAP slots[3] = {};
  // A null slot makes the call return 0; it takes all three to get 1.
  EXPECT_EQ(setResources(&slots[0], nullptr, &slots[2]), 0);
  EXPECT_EQ(setResources(&slots[0], &slots[1], &slots[2]), 1);
  ThemeLayout* layout = nullptr;
  int32_t bytes = 0;
  loadTheme(&layout, &bytes);
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(bytes, 1412);
  EXPECT_EQ(ViewAt(layout, 2, 0).viewTop, 64) << "the built-in theme is scaled for 480 x 640";
  // The caller owns the returned layout and frees it from the process heap.
  HeapFree(GetProcessHeap(), 0, layout);
  FreeLibrary(module);
}

}  // namespace
}  // namespace vt::test
