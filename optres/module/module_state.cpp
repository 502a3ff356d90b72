/*
 * Does the library's one-time setup on process attach; every other reason passes through and still
 * reports success.
 */
#include "module/module_state.h"

#include "theme/display_scale.h"

HINSTANCE ModuleInstance = nullptr;

BOOL LibraryEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    ModuleInstance = instance;
    ComputeDisplayScale();
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
