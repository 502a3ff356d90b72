#include "backup/ansi_text.h"

#include <climits>

// Each call converts once into room for the longest result: a UTF-16 unit
// never takes more than three bytes in any code page (two in the ANSI double-
// byte ones), and a byte never yields more than one UTF-16 unit.
inline constexpr size_t kMaxBytesPerChar = 3;

namespace {

// Every ANSI code page holds ASCII as itself, and a UTF-16 unit below 0x80 is
// a whole character: ASCII runs are copied, the rest goes through the system.
constexpr bool IsAscii(char16_t c) { return c < 0x80; }

bool AppendConverted(std::u16string_view text, std::string& out) {
  if (text.size() > INT_MAX / kMaxBytesPerChar) return false;
  const size_t at = out.size();
  out.resize(at + text.size() * kMaxBytesPerChar);
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data() + at,
                                        static_cast<int>(text.size() * kMaxBytesPerChar), nullptr, nullptr);
  if (bytes <= 0) return false;
  out.resize(at + static_cast<size_t>(bytes));
  return true;
}

}  // namespace

std::optional<std::string> ToAnsi(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t end = i;
    if (IsAscii(text[i])) {
      while (end < text.size() && IsAscii(text[end])) ++end;
      out.append(text.begin() + i, text.begin() + end);  // a backup is mostly ASCII: a run at once
    } else {
      while (end < text.size() && !IsAscii(text[end])) ++end;
      if (!AppendConverted(text.substr(i, end - i), out)) return std::nullopt;
    }
    i = end;
  }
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
