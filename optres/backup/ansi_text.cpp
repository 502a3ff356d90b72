#include "backup/ansi_text.h"

#include <climits>

// Each call converts once into room for the longest result: a UTF-16 unit
// never takes more than three bytes in any code page (two in the ANSI double-
// byte ones), and a byte never yields more than one UTF-16 unit.
inline constexpr size_t kMaxBytesPerChar = 3;

std::optional<std::string> ToAnsi(std::u16string_view text) {
  if (text.empty()) return std::string();
  if (text.size() > INT_MAX / kMaxBytesPerChar) return std::nullopt;
  std::string out(text.size() * kMaxBytesPerChar, '\0');
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                        static_cast<int>(out.size()), nullptr, nullptr);
  if (bytes <= 0) return std::nullopt;
  out.resize(static_cast<size_t>(bytes));
  return out;
}

std::optional<std::u16string> FromAnsi(std::string_view bytes) {
  if (bytes.empty()) return std::u16string();
  if (bytes.size() > INT_MAX) return std::nullopt;
  std::u16string out(bytes.size(), u'\0');
  const int chars = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(),
                                        static_cast<int>(out.size()));
  if (chars <= 0) return std::nullopt;
  out.resize(static_cast<size_t>(chars));
  return out;
}
