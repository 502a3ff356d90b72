// SHLoadDIBitmap on arbitrary bytes written to a device file; a bitmap that
// loads is also described and stretched to half size, as the theme does with
// VGA icons. Seeds: tests/malformed/bmp/ and the bmpsuite images.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "vt/device.h"
#include "vt/windows.h"

namespace {

std::filesystem::path& FuzzDir() {
  static std::filesystem::path dir;
  return dir;
}

void RemoveFuzzDevice() {
  std::error_code ec;
  std::filesystem::remove_all(FuzzDir(), ec);
}

void AttachFuzzDevice() {
  static bool attached = [] {
    FuzzDir() = std::filesystem::temp_directory_path() / ("vantalo-fuzz-bmp-" + std::to_string(::getpid()));
    std::filesystem::create_directories(FuzzDir() / "fs");
    std::atexit(RemoveFuzzDevice);
    std::string error;
    vt::WriteProfile(FuzzDir().string(), vt::DeviceProfile{}, error);
    return vt::AttachDevice(FuzzDir().string(), error);
  }();
  if (!attached) std::abort();
}

// Blits of bitmaps larger than this add no coverage, only time.
constexpr LONG kMaxExercisedPixels = 256 * 256;

void Exercise(HBITMAP bitmap) {
  BITMAP info{};
  if (GetObjectW(bitmap, sizeof info, &info) != sizeof info) std::abort();
  if (info.bmWidth <= 0 || info.bmHeight <= 0 || info.bmWidth > 4096 || info.bmHeight > 4096) std::abort();
  if (info.bmWidth * info.bmHeight > kMaxExercisedPixels) return;
  HDC source = CreateCompatibleDC(nullptr);
  HDC target = CreateCompatibleDC(nullptr);
  HBITMAP half = CreateBitmap(info.bmWidth / 2 + 1, info.bmHeight / 2 + 1, 1, info.bmBitsPixel, nullptr);
  HGDIOBJ oldSource = SelectObject(source, bitmap);
  HGDIOBJ oldTarget = SelectObject(target, half);
  StretchBlt(target, 0, 0, info.bmWidth / 2 + 1, info.bmHeight / 2 + 1, source, 0, 0, info.bmWidth, info.bmHeight,
             SRCCOPY);
  TransparentImage(target, 0, 0, info.bmWidth / 2 + 1, info.bmHeight / 2 + 1, bitmap, 0, 0, info.bmWidth,
                   info.bmHeight, RGB(255, 255, 255));
  SelectObject(source, oldSource);
  SelectObject(target, oldTarget);
  DeleteDC(source);
  DeleteDC(target);
  DeleteObject(half);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AttachFuzzDevice();
  // A new file each time: truncating one in place makes ext4 flush it on close, 20 times slower.
  DeleteFileW(u"\\Fuzz.bmp");
  HANDLE file = CreateFileW(u"\\Fuzz.bmp", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) std::abort();
  DWORD written = 0;
  WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
  if (HBITMAP bitmap = SHLoadDIBitmap(u"\\Fuzz.bmp")) {
    Exercise(bitmap);
    if (!DeleteObject(bitmap)) std::abort();
  }
  return 0;
}
