// The shell's extended file-open dialog. On the device a person picks the
// file; here the person's side answers it (vt/person.h).
#pragma once
#include "files.h"
#include "user.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEEX {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;  // in: the initial file name; out: the chosen path
  DWORD nMaxFile;    // characters of lpstrFile, terminator included
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  DWORD dwSortOrder;
  DWORD ExFlags;
};
using LPOPENFILENAMEEX = OPENFILENAMEEX*;
static_assert(sizeof(OPENFILENAMEEX) == 84, "the device's structure size");

inline constexpr DWORD OFN_SHOW_ALL = 0x01000000;
inline constexpr DWORD OFN_EXFLAG_DETAILSVIEW = 0x00000001;

extern "C" {

// TRUE with the chosen path in lpstrFile. FALSE leaves lpstrFile as it was:
// on Cancel, on a wrong lStructSize or a missing file buffer, and when the
// chosen path and its terminator do not fit nMaxFile (a path is never cut).
// While the browser is open its owner and the owner's top-level window are
// inactive, as behind a message box.
BOOL GetOpenFileNameEx(LPOPENFILENAMEEX ofn);

}  // extern "C"

// ---- File information and the shell's file icons -------------------------------

struct SHFILEINFOW {
  HICON hIcon;
  int iIcon;
  DWORD dwAttributes;
  WCHAR szDisplayName[MAX_PATH];
  WCHAR szTypeName[80];
};
using SHFILEINFO = SHFILEINFOW;

inline constexpr UINT SHGFI_LARGEICON = 0x00000000;
inline constexpr UINT SHGFI_SMALLICON = 0x00000001;
inline constexpr UINT SHGFI_ICON = 0x00000100;

extern "C" {

// Every existing file and folder of the device has an icon: with SHGFI_ICON
// the caller gets its own copy in hIcon (small with SHGFI_SMALLICON, else
// large), which it frees with DestroyIcon. A path that does not exist fails
// with 0 and leaves info untouched; so does a cbFileInfo smaller than the record.
DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD fileAttributes, SHFILEINFOW* info, UINT cbFileInfo, UINT flags);

}  // extern "C"

inline DWORD_PTR SHGetFileInfo(LPCWSTR path, DWORD fileAttributes, SHFILEINFOW* info, UINT cbFileInfo, UINT flags) {
  return SHGetFileInfoW(path, fileAttributes, info, cbFileInfo, flags);
}
