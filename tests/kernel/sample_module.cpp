// A tiny library for the loader tests: two exports by ordinal, one resource,
// and an entry that reports what it was called with as device events.
#include <string>

#include "vt/device.h"
#include "vt/module.h"

namespace {

HINSTANCE instance = nullptr;

LONG_PTR Answer() { return 42; }
LONG_PTR Instance() { return reinterpret_cast<LONG_PTR>(instance); }

// Refuses to attach under a file name that contains "Refuse".
BOOL Entry(HINSTANCE module, DWORD reason, LPVOID) {
  WCHAR path[260];
  GetModuleFileNameW(module, path, 260);
  std::string name = vt::ToUtf8(path);
  vt::EmitEvent("sample " + std::to_string(reason) + " " + name);
  if (reason == DLL_PROCESS_ATTACH) {
    instance = module;
    DisableThreadLibraryCalls(module);
    return name.find("Refuse") == std::string::npos;
  }
  return TRUE;
}

const VtModuleExport kExports[] = {
    {7, reinterpret_cast<FARPROC>(&Answer)},
    {9, reinterpret_cast<FARPROC>(&Instance)},
};
constexpr char kTemplate[] = "page-template";
constexpr VtModuleResource kResources[] = {
    {5, 501, kTemplate, sizeof kTemplate},
};
const VtModuleDescriptor kDescriptor = {&Entry, kExports, 2, kResources, 1};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VtModuleDescriptor* VtGetModuleDescriptor() {
  return &kDescriptor;
}
