// Kernel services: errors, time, memory, modules, threads, processes, events.
#pragma once
#include "base.h"

extern "C" {

DWORD GetLastError();
void SetLastError(DWORD error);

// Clock. Under a script the device clock is virtual and moves only by the
// script's waits and the program's own Sleep calls.
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTime(LPSYSTEMTIME time);

LCID GetUserDefaultLCID();
LANGID GetUserDefaultLangID();
UINT GetACP();

// Process heap.
HANDLE GetProcessHeap();
inline constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;
inline constexpr DWORD HEAP_REALLOC_IN_PLACE_ONLY = 0x00000010;
LPVOID HeapAlloc(HANDLE heap, DWORD flags, size_t bytes);
// On failure the old block stays valid and unchanged.
LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, size_t bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);
size_t HeapSize(HANDLE heap, DWORD flags, LPCVOID block);
inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
LPVOID LocalAlloc(UINT flags, size_t bytes);
LPVOID LocalFree(LPVOID block);

// Modules. A bare name resolves only in \Windows.
HMODULE LoadLibraryW(LPCWSTR fileName);
BOOL FreeLibrary(HMODULE module);
// On the device GetProcAddress takes a UTF-16 name or an ordinal (MAKEINTRESOURCE).
FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);
inline FARPROC GetProcAddress(HMODULE module, LPCWSTR procName) { return GetProcAddressW(module, procName); }
// The module's device path; nullptr names the program itself. A path that
// does not fit is cut and terminated, and the result is then `size` with
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
// nullptr gives the program's own module handle; a name finds a loaded module
// without counting a reference.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
BOOL DisableThreadLibraryCalls(HMODULE module);

// Resources of a module (dialog templates of a library's pages).
VT_DECLARE_HANDLE(HRSRC);
using HGLOBAL = void*;
inline LPCWSTR RT_DIALOG() { return MAKEINTRESOURCE(5); }
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

inline constexpr LONG ERROR_DLL_INIT_FAILED = 1114;
inline constexpr LONG ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
inline constexpr LONG ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr LONG ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD DLL_THREAD_ATTACH = 2;
inline constexpr DWORD DLL_THREAD_DETACH = 3;
using DllEntryProc = BOOL (*)(HINSTANCE instance, DWORD reason, LPVOID reserved);

// Handles.
BOOL CloseHandle(HANDLE object);

// Threads and synchronisation.
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
inline constexpr DWORD STILL_ACTIVE = 259;
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, DWORD stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
inline constexpr DWORD EVENT_PULSE = 1;
inline constexpr DWORD EVENT_RESET = 2;
inline constexpr DWORD EVENT_SET = 3;
BOOL EventModify(HANDLE event, DWORD func);
inline BOOL SetEvent(HANDLE e) { return EventModify(e, EVENT_SET); }
inline BOOL ResetEvent(HANDLE e) { return EventModify(e, EVENT_RESET); }
inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
// Under a virtual clock a finite time-out is spent by moving the clock, as Sleep does.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
// Waits for any one object (waitAll must be FALSE, as on the device).
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds);

// Processes. The device records a start as a `process` event and runs nothing.
struct PROCESS_INFORMATION { HANDLE hProcess; HANDLE hThread; DWORD dwProcessId; DWORD dwThreadId; };
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, void* startupInfo,
                    LPPROCESS_INFORMATION processInformation);
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);

// Code pages. CP_ACP is the device profile's ANSI code page.
inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;
// A byte sequence, or a UTF-16 unit, with no character fails the call
// (ERROR_NO_UNICODE_TRANSLATION) instead of becoming U+FFFD or '?'.
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
BOOL IsValidCodePage(UINT codePage);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR dest, int destChars);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceChars, LPSTR dest, int destBytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

}  // extern "C"
