#include "backup/ansi_text.h"

#include <climits>

std::optional<std::string> ToAnsi(std::u16string_view text) {
  if (text.empty()) return std::string();
  if (text.size() > INT_MAX) return std::nullopt;
  const int chars = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), chars, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::nullopt;
  std::string out(static_cast<size_t>(bytes), '\0');
  if (WideCharToMultiByte(CP_ACP, 0, text.data(), chars, out.data(), bytes, nullptr, nullptr) != bytes)
    return std::nullopt;
  return out;
}

std::optional<std::u16string> FromAnsi(std::string_view bytes) {
  if (bytes.empty()) return std::u16string();
  if (bytes.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(bytes.size());
  const int chars = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  if (chars <= 0) return std::nullopt;
  std::u16string out(static_cast<size_t>(chars), u'\0');
  if (MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, out.data(), chars) != chars) return std::nullopt;
  return out;
}
