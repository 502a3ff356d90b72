#include "vt/script_lines.h"

#include <cstdint>

namespace vt {

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    auto b = static_cast<unsigned char>(bytes[i]);
    size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    uint32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::optional<ScriptLine> ScriptSource::Next() {
  std::streambuf* buffer = in_.rdbuf();
  if (!buffer || buffer->sgetc() == std::char_traits<char>::eof()) return std::nullopt;
  ScriptLine line;
  line.number = ++number_;
  bool tooLong = false;
  for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof() && c != '\n'; c = buffer->sbumpc()) {
    if (tooLong) continue;
    if (line.text.size() >= kMaxScriptLineBytes) {
      tooLong = true;
      line.text.clear();
      line.text.shrink_to_fit();
      continue;
    }
    line.text.push_back(static_cast<char>(c));
  }
  if (tooLong) {
    line.error = "line is longer than " + std::to_string(kMaxScriptLineBytes) + " bytes";
    return line;
  }
  if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
  if (line.text.find('\0') != std::string::npos) {
    line.error = "line holds a NUL byte";
  } else if (!IsValidUtf8(line.text)) {
    line.error = "line is not valid UTF-8";
  }
  if (!line.error.empty()) line.text.clear();
  return line;
}

}  // namespace vt
