// Base types of the emulated device's Win32/CE-shaped API: the device ABI is
// ILP32, texts are UTF-16, handles are opaque pointers.
#pragma once
#include <cstddef>
#include <cstdint>

// Supplies the fixed-width scalar types, opaque handles, geometry and time structs, and error
// codes that the other platform headers build on, plus small helpers that pack values into message
// arguments and unpack them. Nothing here holds mutable state, and the helpers are pure functions
// of their arguments. The build stops unless pointers are 4 bytes, because WPARAM, LPARAM and the
// other pointer-sized types are plain 32-bit integers and a wider pointer cast into one would lose
// its upper half.
static_assert(sizeof(void*) == 4, "the device ABI is 32-bit: build with the i386 toolchain");

#define WINAPI
#define CALLBACK
#define APIENTRY

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using BOOL = int32_t;
using BOOLEAN = uint8_t;
using CHAR = char;
using WCHAR = char16_t;
using TCHAR = WCHAR;
using HRESULT = int32_t;
using UINT_PTR = uint32_t;
using LONG_PTR = int32_t;
using DWORD_PTR = uint32_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using COLORREF = DWORD;
using ATOM = WORD;
using LCID = DWORD;
using LANGID = WORD;

using PBYTE = BYTE*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using PDWORD = DWORD*;
using LPLONG = LONG*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using PWSTR = WCHAR*;
using PCWSTR = const WCHAR*;
using LPTSTR = LPWSTR;
using LPCTSTR = LPCWSTR;
using LPBOOL = BOOL*;

// The prefix is pasted onto the argument as written, so this takes only a literal: a macro name
// passed in is not expanded first.
#define TEXT(s) u##s
#define _T(s) u##s
#ifndef TRUE
// BOOL is a 32-bit integer, so test results against zero; a nonzero success value need not equal
// TRUE.
#define TRUE 1
#define FALSE 0
#endif

// Each use makes a pointer to its own incomplete struct, so passing an HWND where an HDC is
// expected fails to compile. HANDLE and HGDIOBJ are void pointers and accept any of them without
// that check.
#define VT_DECLARE_HANDLE(name) struct name##__; using name = name##__*
using HANDLE = void*;
VT_DECLARE_HANDLE(HINSTANCE);
using HMODULE = HINSTANCE;
VT_DECLARE_HANDLE(HKEY);
VT_DECLARE_HANDLE(HWND);
VT_DECLARE_HANDLE(HDC);
VT_DECLARE_HANDLE(HGDIOBJ__dummy);
using HGDIOBJ = void*;
VT_DECLARE_HANDLE(HBITMAP);
VT_DECLARE_HANDLE(HBRUSH);
VT_DECLARE_HANDLE(HPEN);
VT_DECLARE_HANDLE(HFONT);
VT_DECLARE_HANDLE(HICON);
VT_DECLARE_HANDLE(HMENU);
VT_DECLARE_HANDLE(HCURSOR__dummy);
using HCURSOR = HICON;
VT_DECLARE_HANDLE(HRGN);
using HREGNOTIFY = DWORD;
using FARPROC = LONG_PTR (*)();

// Not constexpr: a pointer made from an integer is not a constant expression.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(-1));

struct POINT { LONG x; LONG y; };
struct SIZE { LONG cx; LONG cy; };
// By Win32 convention right and bottom lie just outside the area, so the width is right - left
// with no + 1.
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct SYSTEMTIME {
  // wDayOfWeek sits between the month and the day, which matters when the struct is filled by
  // position.
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

struct FILETIME { DWORD dwLowDateTime; DWORD dwHighDateTime; };

// The result is unsigned: a packed coordinate of -1 comes back as 65535, so cast to SHORT where
// negative values can occur.
constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD v) { return static_cast<BYTE>(v & 0xFF); }
// hi is widened before the shift; as a promoted signed int, a value of 0x8000 or more would reach
// the sign bit. Example: lo 0x1234 and hi 0xABCD give 0xABCD1234.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return MAKELONG(lo, hi); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
// Red goes in the lowest byte, the reverse of the usual RRGGBB notation: RGB(0x11, 0x22, 0x33) is
// 0x00332211.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
// The low 10 bits hold the primary language and the upper 6 the sublanguage: 0x0409 gives 0x09.
constexpr WORD PRIMARYLANGID(LANGID id) { return static_cast<WORD>(id & 0x3FF); }

// Resource ordinals and names travel in one pointer-sized argument.
inline LPCWSTR MAKEINTRESOURCE(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(id)); }
// Test this before reading p as text, since an ordinal is not a readable address. A null pointer
// also counts as an ordinal, namely 0.
inline bool IS_INTRESOURCE(LPCWSTR p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

// Error codes (GetLastError, registry results).
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_INVALID_FUNCTION = 1;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_PATH_NOT_FOUND = 3;
inline constexpr LONG ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr LONG ERROR_OUTOFMEMORY = 14;
inline constexpr LONG ERROR_WRITE_FAULT = 29;
inline constexpr LONG ERROR_READ_FAULT = 30;
inline constexpr LONG ERROR_SHARING_VIOLATION = 32;
inline constexpr LONG ERROR_HANDLE_EOF = 38;
inline constexpr LONG ERROR_NOT_SUPPORTED = 50;
inline constexpr LONG ERROR_FILE_EXISTS = 80;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr LONG ERROR_INVALID_NAME = 123;
inline constexpr LONG ERROR_MOD_NOT_FOUND = 126;
inline constexpr LONG ERROR_PROC_NOT_FOUND = 127;
inline constexpr LONG ERROR_DIR_NOT_EMPTY = 145;
inline constexpr LONG ERROR_BAD_PATHNAME = 161;
inline constexpr LONG ERROR_ALREADY_EXISTS = 183;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_DIRECTORY = 267;
inline constexpr LONG ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr LONG ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr LONG ERROR_BADDB = 1009;
inline constexpr LONG ERROR_BADKEY = 1010;
inline constexpr LONG ERROR_CANTOPEN = 1011;
inline constexpr LONG ERROR_CANTREAD = 1012;
inline constexpr LONG ERROR_CANTWRITE = 1013;
inline constexpr LONG ERROR_KEY_DELETED = 1018;
inline constexpr LONG ERROR_TIMEOUT = 1460;

// HRESULTs.
inline constexpr HRESULT S_OK = 0;
// Positive, so SUCCEEDED accepts it while a comparison with S_OK does not.
inline constexpr HRESULT S_FALSE = 1;
// The set top bit makes the value negative as an HRESULT, which is what FAILED tests.
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT STRSAFE_E_INSUFFICIENT_BUFFER = static_cast<HRESULT>(0x8007007Au);
// Same value as E_INVALIDARG, so the two cannot both be case labels in one switch.
inline constexpr HRESULT STRSAFE_E_INVALID_PARAMETER = static_cast<HRESULT>(0x80070057u);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
// Zero stays S_OK and a negative value, already a failed HRESULT, passes through unchanged. A
// positive code keeps its low 16 bits under 0x8007: ERROR_FILE_NOT_FOUND (2) becomes 0x80070002.
constexpr HRESULT HRESULT_FROM_WIN32(LONG e) {
  return e <= 0 ? static_cast<HRESULT>(e)
                : static_cast<HRESULT>((static_cast<DWORD>(e) & 0xFFFF) | 0x80070000u);
}
