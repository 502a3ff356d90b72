/*
 * Packs 32-bit pixel words into RGB triples and has libpng's simplified API encode them in memory,
 * giving an empty string on failure.
 */
#include "png_bytes.h"

#include <png.h>

#include <cstring>
#include <new>
#include <vector>

namespace host {

std::string EncodePng(int width, int height, std::span<const uint32_t> pixels) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return {};
  try {
    std::vector<png_byte> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
      // Red sits in the lowest byte: 0x00332211 becomes the bytes 11, 22, 33.
      rgb[i * 3] = static_cast<png_byte>(pixels[i]);
      rgb[i * 3 + 1] = static_cast<png_byte>(pixels[i] >> 8);
      rgb[i * 3 + 2] = static_cast<png_byte>(pixels[i] >> 16);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no buffer this call only reports the size needed; the second one writes and sets size
    // to the bytes used.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
    bytes.resize(size);
    return bytes;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace host
