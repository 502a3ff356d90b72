// The shell's bitmap-file loader.
#pragma once
#include "gdi.h"

extern "C" {

// Loads a BMP file of the device file system into a new bitmap with the file's
// size and bits per pixel; null when the file is missing or not a bitmap the
// loader accepts (see platform/gdi/bmp_file.cpp for its limits). The caller deletes it.
HBITMAP SHLoadDIBitmap(LPCWSTR devicePath);

}  // extern "C"
