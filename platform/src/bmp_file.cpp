// SHLoadDIBitmap: reads BMP files of the device file system.
#include "gdi_internal.h"
#include "vt/shell_bitmap.h"

extern "C" HBITMAP SHLoadDIBitmap(LPCWSTR devicePath) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return nullptr;
}
