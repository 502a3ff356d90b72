// The module loader: LoadLibraryW, FreeLibrary, GetProcAddressW, module names
// and handles, and the resources of a library.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "files/paths.h"
#include "vt/module.h"

namespace {

// A loaded module. A real library carries its shared object and descriptor;
// a present module (any other existing file) has neither and exports nothing.
struct Module {
  std::u16string devicePath;  // as the file system spells it
  std::string hostPath;       // identity: one module per file
  int references = 0;
  void* object = nullptr;
  const VtModuleDescriptor* descriptor = nullptr;
  bool threadCallsDisabled = false;
};

struct Loader {
  // The loader lock: a library's entry runs under it and may call the loader again.
  std::recursive_mutex lock;
  std::unordered_map<uintptr_t, Module> modules;
  std::map<std::string, uintptr_t> byHostPath;
  // Known libraries by folded module name: shared object path, empty for the default place.
  std::map<std::u16string, std::string> known{{u"vtoptres.dll", ""}};
  // Handle values step like load addresses and are never reused.
  uintptr_t nextHandle = 0x10000000;
};

Loader& TheLoader() {
  static Loader* loader = new Loader;  // modules stay loaded until the process ends
  return *loader;
}

// The program's own module handle (GetModuleHandleW(nullptr)).
constexpr uintptr_t kProcessModule = 0x00010000;

std::u16string Folded(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = vt::FoldCase(c);
  return out;
}

std::u16string_view LastComponent(std::u16string_view path) {
  size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string_view::npos ? path : path.substr(cut + 1);
}

// Where the default known libraries live: the folder of libvtplatform.so.
std::string PlatformLibraryFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&PlatformLibraryFolder), &info) || !info.dli_fname) return ".";
  std::string path = info.dli_fname;
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? "." : path.substr(0, cut);
}

std::string DefaultSharedObject(std::u16string_view foldedName) {
  // "vtoptres.dll" -> libVTOptRes.so: the module's own spelling of its name.
  if (foldedName == u"vtoptres.dll") return PlatformLibraryFolder() + "/libVTOptRes.so";
  return {};
}

// The device path of a host path inside DIR/fs, spelled as the file system has it.
std::u16string DevicePathOf(const std::string& host) {
  std::string root = vt::DeviceFsRoot();
  std::u16string out;
  if (root.empty() || host.compare(0, root.size(), root) != 0 ||
      (host.size() > root.size() && host[root.size()] != '/'))
    return out;
  std::string_view rest(host);
  rest.remove_prefix(root.size());
  while (!rest.empty()) {
    if (rest.front() == '/') {
      rest.remove_prefix(1);
      continue;
    }
    size_t end = rest.find('/');
    std::u16string name;
    if (!vt::NameFromHost(rest.substr(0, end), name)) return {};
    out += u'\\';
    out += name;
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  }
  return out.empty() ? u"\\" : out;
}

Module* Find(Loader& loader, HMODULE handle) {
  auto it = loader.modules.find(reinterpret_cast<uintptr_t>(handle));
  return it == loader.modules.end() ? nullptr : &it->second;
}

// The module of a handle, found under the loader's lock, which stays held for
// the caller's work on it. Null, with ERROR_INVALID_HANDLE, for a handle that
// names no loaded module.
struct LockedModule {
  std::unique_lock<std::recursive_mutex> guard;
  Module* module;
};
LockedModule LockModule(HMODULE handle) {
  Loader& loader = TheLoader();
  LockedModule locked{std::unique_lock(loader.lock), Find(loader, handle)};
  if (!locked.module) SetLastError(ERROR_INVALID_HANDLE);
  return locked;
}

BOOL CallEntry(const VtModuleDescriptor* descriptor, HMODULE handle, DWORD reason) {
  if (!descriptor || !descriptor->entry) return TRUE;
  try {
    return descriptor->entry(reinterpret_cast<HINSTANCE>(handle), reason, nullptr);
  } catch (...) {
    return FALSE;  // an exception must not cross into the caller of LoadLibraryW
  }
}

// Opens a known library's shared object and reads its descriptor.
DWORD OpenSharedObject(const std::string& path, Module& module) {
  void* object = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!object) return ERROR_MOD_NOT_FOUND;
  auto get = reinterpret_cast<VtGetModuleDescriptorProc>(dlsym(object, VT_MODULE_DESCRIPTOR_SYMBOL));
  const VtModuleDescriptor* descriptor = get ? get() : nullptr;
  if (!descriptor) {
    dlclose(object);
    return ERROR_PROC_NOT_FOUND;
  }
  module.object = object;
  module.descriptor = descriptor;
  return ERROR_SUCCESS;
}

void Unload(Loader& loader, uintptr_t handle) {
  auto it = loader.modules.find(handle);
  if (it == loader.modules.end()) return;
  void* object = it->second.object;
  loader.byHostPath.erase(it->second.hostPath);
  loader.modules.erase(it);
  if (object) dlclose(object);
}

// The resource entry behind an HRSRC, checked to lie in the module's table.
const VtModuleResource* ResourceOf(Module* module, HRSRC resource) {
  if (!module || !module->descriptor || !module->descriptor->resources || !resource) return nullptr;
  const VtModuleResource* first = module->descriptor->resources;
  const VtModuleResource* entry = reinterpret_cast<const VtModuleResource*>(resource);
  std::less<const VtModuleResource*> before;
  if (before(entry, first) || !before(entry, first + module->descriptor->resourceCount)) return nullptr;
  return entry;
}

DWORD CopyOut(std::u16string_view text, LPWSTR out, DWORD size) {
  if (!out || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  if (n < text.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  return static_cast<DWORD>(n);
}

}  // namespace

namespace vt {

void KnowLibraryModule(std::u16string_view moduleName, const std::string& sharedObjectPath) {
  Loader& loader = TheLoader();
  std::lock_guard<std::recursive_mutex> guard(loader.lock);
  loader.known[Folded(LastComponent(moduleName))] = sharedObjectPath;
}

}  // namespace vt

extern "C" {

// A bare name looks only in \Windows; a name with a backslash is a device
// path. A name without an extension gets ".dll". The file must exist: a known
// library then loads its shared object and runs its entry with
// DLL_PROCESS_ATTACH; any other file loads as a module without exports.
HMODULE LoadLibraryW(LPCWSTR fileName) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string_view name(fileName);
  if (name.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::u16string path = name.find_first_of(u"\\/") == std::u16string_view::npos ? u"\\Windows\\" + std::u16string(name)
                                                                                 : std::u16string(name);
  if (LastComponent(path).find(u'.') == std::u16string_view::npos) path += u".dll";

  vt::ResolvedPath resolved;
  DWORD error = vt::ResolveDevicePath(path, resolved, false);
  if (error == ERROR_SUCCESS && resolved.kind != vt::EntryKind::File) error = ERROR_MOD_NOT_FOUND;
  if (error != ERROR_SUCCESS) {
    // Whatever kept the file from being found, the module is not there.
    SetLastError(error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_NAME ? error : ERROR_MOD_NOT_FOUND);
    return nullptr;
  }

  Loader& loader = TheLoader();
  std::lock_guard<std::recursive_mutex> guard(loader.lock);
  if (auto it = loader.byHostPath.find(resolved.host); it != loader.byHostPath.end()) {
    ++loader.modules[it->second].references;
    return reinterpret_cast<HMODULE>(it->second);
  }

  Module module;
  module.hostPath = resolved.host;
  module.devicePath = DevicePathOf(resolved.host);
  if (module.devicePath.empty()) module.devicePath = path;
  module.references = 1;
  std::u16string folded = Folded(LastComponent(module.devicePath));
  if (auto known = loader.known.find(folded); known != loader.known.end()) {
    std::string object = known->second.empty() ? DefaultSharedObject(folded) : known->second;
    if (DWORD openError = OpenSharedObject(object, module)) {
      SetLastError(openError);
      return nullptr;
    }
  }

  uintptr_t handle = loader.nextHandle;
  loader.nextHandle += 0x10000;
  const VtModuleDescriptor* descriptor = module.descriptor;
  loader.byHostPath.emplace(module.hostPath, handle);
  loader.modules.emplace(handle, std::move(module));
  // Registered before the entry runs, so that the entry can use its own handle.
  if (!CallEntry(descriptor, reinterpret_cast<HMODULE>(handle), DLL_PROCESS_ATTACH)) {
    CallEntry(descriptor, reinterpret_cast<HMODULE>(handle), DLL_PROCESS_DETACH);
    Unload(loader, handle);
    SetLastError(ERROR_DLL_INIT_FAILED);
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(handle);
}

// The last release runs the entry with DLL_PROCESS_DETACH and unloads.
BOOL FreeLibrary(HMODULE handle) {
  auto [guard, module] = LockModule(handle);
  if (!module) return FALSE;
  if (--module->references > 0) return TRUE;
  CallEntry(module->descriptor, handle, DLL_PROCESS_DETACH);
  Unload(TheLoader(), reinterpret_cast<uintptr_t>(handle));
  return TRUE;
}

// Exports are found by ordinal only: a library lists no names.
FARPROC GetProcAddressW(HMODULE handle, LPCWSTR procName) {
  auto [guard, module] = LockModule(handle);
  if (!module) return nullptr;
  if (procName && IS_INTRESOURCE(procName) && module->descriptor && module->descriptor->exports) {
    WORD ordinal = static_cast<WORD>(reinterpret_cast<uintptr_t>(procName));
    for (size_t i = 0; i < module->descriptor->exportCount; ++i)
      if (module->descriptor->exports[i].ordinal == ordinal && module->descriptor->exports[i].proc)
        return module->descriptor->exports[i].proc;
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileNameW(HMODULE handle, LPWSTR fileName, DWORD size) {
  if (!handle || reinterpret_cast<uintptr_t>(handle) == kProcessModule) {
    // The program runs as \Windows\<program>.exe on the device.
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string program = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("program");
    program = program.substr(program.rfind('/') + 1);
    std::u16string name;
    if (!vt::NameFromHost(program, name)) name = u"program";
    if (name.find(u'.') == std::u16string::npos) name += u".exe";
    return CopyOut(u"\\Windows\\" + name, fileName, size);
  }
  auto [guard, module] = LockModule(handle);
  return module ? CopyOut(module->devicePath, fileName, size) : 0;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  if (!moduleName) return reinterpret_cast<HMODULE>(kProcessModule);
  std::u16string folded = Folded(LastComponent(moduleName));
  if (folded.find(u'.') == std::u16string::npos) folded += u".dll";
  Loader& loader = TheLoader();
  std::lock_guard<std::recursive_mutex> guard(loader.lock);
  // Loaded modules are few: a walk over them is the lookup.
  for (const auto& [handle, module] : loader.modules)
    if (Folded(LastComponent(module.devicePath)) == folded) return reinterpret_cast<HMODULE>(handle);
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

// No thread notifications are ever delivered; the call only checks its module.
BOOL DisableThreadLibraryCalls(HMODULE handle) {
  auto [guard, module] = LockModule(handle);
  if (!module) return FALSE;
  module->threadCallsDisabled = true;
  return TRUE;
}

// Resources are found by numeric id and numeric type only.
HRSRC FindResourceW(HMODULE handle, LPCWSTR name, LPCWSTR type) {
  auto [guard, module] = LockModule(handle);
  // The program's own module is valid and carries no resources.
  if (!module && handle && reinterpret_cast<uintptr_t>(handle) != kProcessModule) return nullptr;
  if (!type || !IS_INTRESOURCE(type) || !module || !module->descriptor || !module->descriptor->resources) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  WORD wantedType = static_cast<WORD>(reinterpret_cast<uintptr_t>(type));
  bool typeSeen = false;
  const VtModuleDescriptor& d = *module->descriptor;
  for (size_t i = 0; i < d.resourceCount; ++i) {
    if (d.resources[i].type != wantedType) continue;
    typeSeen = true;
    if (name && IS_INTRESOURCE(name) && d.resources[i].id == static_cast<WORD>(reinterpret_cast<uintptr_t>(name)))
      return reinterpret_cast<HRSRC>(const_cast<VtModuleResource*>(&d.resources[i]));
  }
  SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE handle, HRSRC resource) {
  Loader& loader = TheLoader();
  std::lock_guard<std::recursive_mutex> guard(loader.lock);
  const VtModuleResource* entry = ResourceOf(Find(loader, handle), resource);
  if (!entry) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return const_cast<void*>(entry->data);
}

// Resources are never moved: the loaded data is its own locked address.
LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE handle, HRSRC resource) {
  Loader& loader = TheLoader();
  std::lock_guard<std::recursive_mutex> guard(loader.lock);
  const VtModuleResource* entry = ResourceOf(Find(loader, handle), resource);
  if (!entry) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  return entry->size;
}

}  // extern "C"
