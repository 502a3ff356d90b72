// PNG files of the screen and of bitmaps, for tools and scripts: written
// through libpng's simplified interface, 8-bit RGB, at the pixels' own size.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gdi/internal.h"
#include "vt/draw_log.h"

namespace vt {
namespace {

bool WritePixels(const std::string& hostPath, int width, int height, const std::vector<uint32_t>& words,
                 std::string& error) {
  if (hostPath.empty()) {
    error = "no file name given for the PNG";
    return false;
  }
  if (width <= 0 || height <= 0 || words.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    error = "nothing to write to " + hostPath + ": the picture is empty";
    return false;
  }
  // 0x00BBGGRR words to R, G, B bytes.
  std::vector<png_byte> rgb(words.size() * 3);
  for (size_t i = 0; i < words.size(); ++i) {
    rgb[i * 3] = static_cast<png_byte>(words[i]);
    rgb[i * 3 + 1] = static_cast<png_byte>(words[i] >> 8);
    rgb[i * 3 + 2] = static_cast<png_byte>(words[i] >> 16);
  }
  FILE* file = std::fopen(hostPath.c_str(), "wb");
  if (!file) {
    const int cause = errno;
    const char* advice = cause == EISDIR   ? "; it is a folder: give the path of a .png file"
                         : cause == ENOENT ? "; check that its folder exists"
                         : cause == EACCES ? "; check that its folder is writable"
                                           : "";
    error = "cannot create " + hostPath + ": " + std::strerror(cause) + advice;
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const bool written = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + hostPath + ": " + (written ? std::string(std::strerror(errno)) : image.message);
    png_image_free(&image);
    std::remove(hostPath.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool WriteScreenPng(const std::string& hostPath, std::string& error) {
  int width = 0, height = 0;
  std::vector<uint32_t> words;
  try {
    ReadScreenPixels(width, height, words);
    return WritePixels(hostPath, width, height, words, error);
  } catch (const std::bad_alloc&) {
    error = "out of memory while writing " + hostPath;
    return false;
  }
}

bool WriteBitmapPng(HBITMAP bitmap, const std::string& hostPath, std::string& error) {
  int width = 0, height = 0;
  std::vector<uint32_t> words;
  try {
    if (!ReadBitmapPixels(bitmap, width, height, words)) {
      error = "not a bitmap: nothing written to " + hostPath;
      return false;
    }
    return WritePixels(hostPath, width, height, words, error);
  } catch (const std::bad_alloc&) {
    error = "out of memory while writing " + hostPath;
    return false;
  }
}

}  // namespace vt
