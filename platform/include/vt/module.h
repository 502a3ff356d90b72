// What a real library of the device (a shared object the platform knows by its
// module name) gives the loader: its entry point and its exports by ordinal.
// The library exports this one symbol by name and nothing else.
#pragma once
#include "kernel.h"

struct VtModuleExport {
  WORD ordinal;
  FARPROC proc;
};

struct VtModuleDescriptor {
  DllEntryProc entry;
  const VtModuleExport* exports;
  size_t exportCount;
};

#define VT_MODULE_DESCRIPTOR_SYMBOL "VtGetModuleDescriptor"
extern "C" using VtGetModuleDescriptorProc = const VtModuleDescriptor* (*)();
