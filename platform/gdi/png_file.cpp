// PNG files of the screen and of bitmaps, for tools and scripts, and the same
// images in memory: written through libpng's simplified interface, 8-bit RGB,
// at the pixels' own size.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "gdi/internal.h"
#include "vt/draw_log.h"

namespace vt {
namespace {

// 0x00BBGGRR words to R, G, B bytes, as one PNG image of libpng's simplified interface.
struct RgbImage {
  std::vector<png_byte> rgb;
  png_image image;
  // Words must number width times height, which Fits checks beforehand. The masks fall out of the
  // narrowing casts: 0x00112233 becomes the bytes 33, 22, 11, and the top byte is dropped.
  RgbImage(int width, int height, std::span<const uint32_t> words) : rgb(words.size() * 3) {
    for (size_t i = 0; i < words.size(); ++i) {
      rgb[i * 3] = static_cast<png_byte>(words[i]);
      rgb[i * 3 + 1] = static_cast<png_byte>(words[i] >> 8);
      rgb[i * 3 + 2] = static_cast<png_byte>(words[i] >> 16);
    }
    // libpng wants the structure zeroed with the version set before its first call; the null
    // opaque pointer this leaves also lets the destructor run png_image_free when no write took
    // place.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
  }
  ~RgbImage() { png_image_free(&image); }
};

// The signs are tested first, so the casts to size_t cannot turn a negative side into a huge one,
// and the product is taken in size_t rather than int.
bool Fits(int width, int height, std::span<const uint32_t> words) {
  return width > 0 && height > 0 && words.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
}

bool WritePixels(const std::string& hostPath, int width, int height, const std::vector<uint32_t>& words,
                 std::string& error) {
  if (hostPath.empty()) {
    error = "no file name given for the PNG";
    return false;
  }
  if (!Fits(width, height, words)) {
    error = "nothing to write to " + hostPath + ": the picture is empty";
    return false;
  }
  // Converted before the file is opened, so running out of memory here neither leaks the FILE nor
  // truncates a file that already exists.
  RgbImage picture(width, height, words);
  FILE* file = std::fopen(hostPath.c_str(), "wb");
  if (!file) {
    // Saved at once, because building the message may call functions that change errno.
    const int cause = errno;
    const char* advice = cause == EISDIR   ? "; it is a folder: give the path of a .png file"
                         : cause == ENOENT ? "; check that its folder exists"
                         : cause == EACCES ? "; check that its folder is writable"
                                           : "";
    error = "cannot create " + hostPath + ": " + std::strerror(cause) + advice;
    return false;
  }
  // A row stride of 0 means tightly packed rows, width times 3 bytes each, just as RgbImage lays
  // them out.
  const bool written = png_image_write_to_stdio(&picture.image, file, 0, picture.rgb.data(), 0, nullptr) != 0;
  // Closed even after a failed write. Buffered bytes may reach the disk only now, so a full disk
  // can show up here first, and both results must count.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + hostPath + ": " + (written ? std::string(std::strerror(errno)) : picture.image.message);
    // A partly written file must not be mistaken for a picture.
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

std::string PngBytes(int width, int height, std::span<const uint32_t> pixels) {
  if (!Fits(width, height, pixels)) return {};
  try {
    RgbImage picture(width, height, pixels);
    png_alloc_size_t size = 0;
    // With no buffer libpng only works out the size; the second call below does the writing and
    // sets size to the bytes used.
    if (!png_image_write_to_memory(&picture.image, nullptr, &size, 0, picture.rgb.data(), 0, nullptr)) return {};
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&picture.image, bytes.data(), &size, 0, picture.rgb.data(), 0, nullptr)) return {};
    bytes.resize(size);
    return bytes;
  } catch (const std::bad_alloc&) {
    return {};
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
