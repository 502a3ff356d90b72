/*
 * Runs the one-time setup at process attach; every other reason falls through and reports success.
 */
#include "module/module_state.h"

#include "theme/display_scale.h"

HINSTANCE gModuleInstance = nullptr;

BOOL LibraryEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    gModuleInstance = instance;
    ComputeDisplayScale();
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
