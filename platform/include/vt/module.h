// What a real library of the device (a shared object the platform knows by its
// module name) gives the loader: its entry point, its exports by ordinal and
// its resources. The library exports this one symbol by name and nothing else.
#pragma once
#include <string>
#include <string_view>

#include "kernel.h"

struct VtModuleExport {
  WORD ordinal;
  FARPROC proc;
};

// A resource of the module, found by FindResourceW(module, MAKEINTRESOURCE(id), type).
struct VtModuleResource {
  WORD type;  // RT_DIALOG 5, RT_ICON 3, ...
  WORD id;
  const void* data;
  DWORD size;
};

struct VtModuleDescriptor {
  DllEntryProc entry;
  const VtModuleExport* exports;
  size_t exportCount;
  const VtModuleResource* resources;
  size_t resourceCount;
};

#define VT_MODULE_DESCRIPTOR_SYMBOL "VtGetModuleDescriptor"
extern "C" using VtGetModuleDescriptorProc = const VtModuleDescriptor* (*)();

namespace vt {

// Libraries the loader knows by module name (the file name of a module in the
// device file system, matched ignoring case): LoadLibraryW of such a module
// loads the shared object instead of a present module without exports.
// "VTOptRes.dll" is known from the start as libVTOptRes.so in the folder of
// libvtplatform.so. Registering a name again replaces its shared object.
void KnowLibraryModule(std::u16string_view moduleName, const std::string& sharedObjectPath);

}  // namespace vt
