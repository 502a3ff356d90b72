// What a real library of the device (a shared object the platform knows by its
// module name) gives the loader: its entry point, its exports by ordinal and
// its resources. The library exports this one symbol by name and nothing else.
#pragma once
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
