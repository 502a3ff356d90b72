// UTF-16 text helpers of the platform: the C runtime's wide functions work on
// 32-bit wchar_t here, so the device's 16-bit forms are our own.
#pragma once
#include <cstdarg>
#include "base.h"

extern "C" {

int lstrlenW(LPCWSTR text);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
// Compares without regard to letter case (Latin, Greek and Cyrillic letters
// fold as in file names). A null text compares as the empty text.
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
int _wcsicmp(LPCWSTR a, LPCWSTR b);
int _wcsnicmp(LPCWSTR a, LPCWSTR b, size_t count);
// Lowers the letter case of `chars` characters in place, folding as
// lstrcmpiW does; returns `chars`.
DWORD CharLowerBuffW(LPWSTR text, DWORD chars);

// Formats as the device's wsprintf does: %s (UTF-16 text; %hs and %S narrow),
// %c, %d/%i, %u, %x/%X, %p, %%; flags '-', '0', '+', ' ', '#'; width and
// precision (also '*'; on integers the precision is the minimum digit count);
// size prefixes h (short), l (ignored), ll and I64 (64-bit). An unknown
// conversion is copied as written. wsprintfW writes at most 1024 characters
// including the terminator and returns the count before the terminator.
int wsprintfW(LPWSTR out, LPCWSTR format, ...);
int wvsprintfW(LPWSTR out, LPCWSTR format, va_list args);

// strsafe: never write past dest[destChars - 1]; a result that does not fit is
// cut, terminated, and reported as STRSAFE_E_INSUFFICIENT_BUFFER.
HRESULT StringCchPrintfW(LPWSTR dest, size_t destChars, LPCWSTR format, ...);
HRESULT StringCchVPrintfW(LPWSTR dest, size_t destChars, LPCWSTR format, va_list args);
HRESULT StringCchCopyW(LPWSTR dest, size_t destChars, LPCWSTR source);
HRESULT StringCchCopyNW(LPWSTR dest, size_t destChars, LPCWSTR source, size_t sourceChars);
HRESULT StringCchCatW(LPWSTR dest, size_t destChars, LPCWSTR source);
HRESULT StringCchLengthW(LPCWSTR text, size_t maxChars, size_t* length);

}  // extern "C"
