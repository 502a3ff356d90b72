// A PNG image in memory (8-bit RGB) of pixels as the platform reads them
// (0x00BBGGRR words, rows top to bottom), converted exactly as the PNG files
// the platform writes, so that both show the same pixels.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace host {

// Empty when the picture is empty or out of memory.
std::string EncodePng(int width, int height, std::span<const uint32_t> pixels);

}  // namespace host
