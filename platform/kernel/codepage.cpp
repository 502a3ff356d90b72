// Code pages: MultiByteToWideChar and WideCharToMultiByte for the device's
// ANSI code page (CP_ACP, from the profile) and UTF-8, through glibc iconv.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "vt/device.h"
#include "vt/kernel.h"

namespace {

constexpr UINT kCpOem = 1;
constexpr DWORD kMbPrecomposed = 0x1, kMbComposite = 0x2, kMbUseGlyphChars = 0x4, kMbErrInvalidChars = MB_ERR_INVALID_CHARS;
constexpr DWORD kWcDiscardNs = 0x10, kWcSepChars = 0x20, kWcDefaultChar = 0x40, kWcErrInvalidChars = WC_ERR_INVALID_CHARS,
                kWcCompositeCheck = 0x200, kWcNoBestFitChars = 0x400;
constexpr DWORD kErrorInvalidFlags = 1004;
constexpr DWORD kErrorNoUnicodeTranslation = 1113;
constexpr char16_t kReplacement = 0xFFFD;

const iconv_t kNoCodec = reinterpret_cast<iconv_t>(-1);

// One open conversion per code page and direction and thread: iconv state is
// not shared between threads, and opening costs more than a short line.
class Codecs {
 public:
  ~Codecs() {
    for (auto& entry : entries_) iconv_close(entry.codec);
  }
  iconv_t Get(UINT codePage, bool toWide) {
    for (auto& entry : entries_) {
      if (entry.codePage == codePage && entry.toWide == toWide) {
        iconv(entry.codec, nullptr, nullptr, nullptr, nullptr);
        return entry.codec;
      }
    }
    std::string name = IconvName(codePage);
    iconv_t codec = toWide ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
    if (codec != kNoCodec) entries_.push_back({codePage, toWide, codec});
    return codec;
  }

 private:
  static std::string IconvName(UINT codePage) {
    if (codePage == CP_UTF8) return "UTF-8";
    if (codePage == 20127) return "ASCII";
    if (codePage >= 28591 && codePage <= 28606) return "ISO-8859-" + std::to_string(codePage - 28590);
    return "CP" + std::to_string(codePage);
  }
  struct Entry {
    UINT codePage;
    bool toWide;
    iconv_t codec;
  };
  std::vector<Entry> entries_;
};

iconv_t Codec(UINT codePage, bool toWide) {
  thread_local Codecs codecs;
  return codecs.Get(codePage, toWide);
}

UINT ActualCodePage(UINT codePage) { return codePage == CP_ACP ? vt::Profile().codePage : codePage; }

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// Decodes bytes. A byte that does not start a character of the page becomes
// U+FFFD in UTF-8 and the code point of the same value elsewhere, as the
// device's tables give undefined bytes; with `strict` it fails the call.
bool Decode(iconv_t codec, bool utf8, const char* source, size_t bytes, bool strict, std::u16string& out) {
  std::vector<char16_t> chunk(bytes + 16);
  char* in = const_cast<char*>(source);
  size_t inLeft = bytes;
  while (inLeft > 0) {
    char* outPtr = reinterpret_cast<char*>(chunk.data());
    size_t outLeft = chunk.size() * sizeof(char16_t);
    size_t result = iconv(codec, &in, &inLeft, &outPtr, &outLeft);
    int err = result == static_cast<size_t>(-1) ? errno : 0;
    out.append(chunk.data(), (chunk.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t));
    if (err == E2BIG) continue;
    if (err == EILSEQ || err == EINVAL) {
      if (strict) return false;
      out += utf8 ? kReplacement : static_cast<char16_t>(static_cast<unsigned char>(*in));
      ++in;
      --inLeft;
      iconv(codec, nullptr, nullptr, nullptr, nullptr);
    } else if (err) {
      return false;
    }
  }
  return true;
}

size_t UnitsOfCharAt(const char16_t* text, size_t count, size_t i) {
  bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
  return pair ? 2 : 1;
}

struct EncodeOptions {
  bool utf8 = false;
  bool strict = false;
  std::string defaultChar = "?";
};

// Encodes UTF-16 units; a character the page lacks (or an unpaired surrogate)
// becomes the default character and sets usedDefault. With `ends`, records
// after each character how many bytes the output holds.
bool Encode(iconv_t codec, const char16_t* source, size_t count, const EncodeOptions& options, std::string& out,
            bool& usedDefault, std::vector<size_t>* ends) {
  char buffer[256];
  size_t i = 0;
  while (i < count) {
    // Whole characters at a time when the ends are wanted, else as much as iconv takes.
    size_t take = ends ? UnitsOfCharAt(source, count, i) : count - i;
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(source + i));
    size_t inLeft = take * sizeof(char16_t);
    while (inLeft > 0) {
      char* outPtr = buffer;
      size_t outLeft = sizeof buffer;
      size_t result = iconv(codec, &in, &inLeft, &outPtr, &outLeft);
      int err = result == static_cast<size_t>(-1) ? errno : 0;
      out.append(buffer, sizeof buffer - outLeft);
      if (err == E2BIG) continue;
      if (err == EILSEQ || err == EINVAL) {
        if (options.strict) return false;
        size_t at = i + (take * sizeof(char16_t) - inLeft) / sizeof(char16_t);
        size_t skip = UnitsOfCharAt(source, count, at);
        out += options.utf8 ? std::string("\xEF\xBF\xBD") : options.defaultChar;
        if (!options.utf8) usedDefault = true;
        in += skip * sizeof(char16_t);
        inLeft -= std::min(inLeft, skip * sizeof(char16_t));
        iconv(codec, nullptr, nullptr, nullptr, nullptr);
      } else if (err) {
        return false;
      }
    }
    // Flush what a stateful page still holds.
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(codec, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, sizeof buffer - outLeft);
    i += take;
    if (ends) ends->push_back(out.size());
  }
  return true;
}

}  // namespace

extern "C" {

// A code page is valid when it converts both ways. CP_ACP and the OEM code
// page stand for another page and are not pages of their own.
BOOL IsValidCodePage(UINT codePage) {
  if (codePage == CP_ACP || codePage == kCpOem) return FALSE;
  return Codec(codePage, true) != kNoCodec && Codec(codePage, false) != kNoCodec;
}

// sourceBytes -1 converts up to and with the terminating zero. destChars 0
// asks for the size. A result that does not fit fails with
// ERROR_INSUFFICIENT_BUFFER; dest then holds the whole characters that fit,
// unterminated, as on the device.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR dest, int destChars) {
  if (!source || sourceBytes == 0 || sourceBytes < -1 || destChars < 0 || (!dest && destChars != 0))
    return Fail(ERROR_INVALID_PARAMETER);
  const UINT page = ActualCodePage(codePage);
  const bool utf8 = page == CP_UTF8;
  constexpr DWORD kAllowed = kMbPrecomposed | kMbComposite | kMbUseGlyphChars | kMbErrInvalidChars;
  if ((flags & ~kAllowed) || (utf8 && (flags & ~kMbErrInvalidChars)) ||
      ((flags & kMbPrecomposed) && (flags & kMbComposite)))
    return Fail(kErrorInvalidFlags);
  if (page == kCpOem) return Fail(ERROR_INVALID_PARAMETER);
  iconv_t codec = Codec(page, true);
  if (codec == kNoCodec) return Fail(ERROR_INVALID_PARAMETER);

  size_t bytes = sourceBytes == -1 ? std::strlen(source) + 1 : static_cast<size_t>(sourceBytes);
  std::u16string wide;
  if (!Decode(codec, utf8, source, bytes, (flags & kMbErrInvalidChars) != 0, wide))
    return Fail(kErrorNoUnicodeTranslation);
  if (wide.size() > 0x7FFFFFFF) return Fail(ERROR_INVALID_PARAMETER);
  if (destChars == 0) return static_cast<int>(wide.size());
  if (wide.size() > static_cast<size_t>(destChars)) {
    size_t fit = static_cast<size_t>(destChars);
    if (wide[fit - 1] >= 0xD800 && wide[fit - 1] <= 0xDBFF) --fit;  // no half of a pair
    std::memcpy(dest, wide.data(), fit * sizeof(char16_t));
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(dest, wide.data(), wide.size() * sizeof(char16_t));
  return static_cast<int>(wide.size());
}

// sourceChars -1 converts up to and with the terminating zero. In the ANSI
// code page a character the page lacks becomes defaultChar (else "?") and sets
// *usedDefaultChar; there is no best-fit mapping. In UTF-8 an unpaired
// surrogate becomes U+FFFD, and defaultChar and usedDefaultChar must be null.
// A result that does not fit fails with ERROR_INSUFFICIENT_BUFFER; dest then
// holds the whole characters that fit, unterminated, as on the device.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceChars, LPSTR dest, int destBytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (!source || sourceChars == 0 || sourceChars < -1 || destBytes < 0 || (!dest && destBytes != 0))
    return Fail(ERROR_INVALID_PARAMETER);
  const UINT page = ActualCodePage(codePage);
  const bool utf8 = page == CP_UTF8;
  if (utf8 && (defaultChar || usedDefaultChar)) return Fail(ERROR_INVALID_PARAMETER);
  constexpr DWORD kAllowed =
      kWcDiscardNs | kWcSepChars | kWcDefaultChar | kWcErrInvalidChars | kWcCompositeCheck | kWcNoBestFitChars;
  if ((flags & ~kAllowed) || (utf8 && (flags & ~kWcErrInvalidChars))) return Fail(kErrorInvalidFlags);
  if (page == kCpOem) return Fail(ERROR_INVALID_PARAMETER);
  iconv_t codec = Codec(page, false);
  if (codec == kNoCodec) return Fail(ERROR_INVALID_PARAMETER);
  if (usedDefaultChar) *usedDefaultChar = FALSE;

  size_t count = sourceChars == -1 ? std::char_traits<char16_t>::length(source) + 1 : static_cast<size_t>(sourceChars);
  EncodeOptions options;
  options.utf8 = utf8;
  options.strict = utf8 && (flags & kWcErrInvalidChars);
  if (defaultChar) options.defaultChar = std::string(1, defaultChar[0]);
  std::string bytes;
  bool usedDefault = false;
  if (!Encode(codec, source, count, options, bytes, usedDefault, nullptr)) return Fail(kErrorNoUnicodeTranslation);
  if (bytes.size() > 0x7FFFFFFF) return Fail(ERROR_INVALID_PARAMETER);
  if (usedDefaultChar && usedDefault) *usedDefaultChar = TRUE;
  if (destBytes == 0) return static_cast<int>(bytes.size());
  if (bytes.size() > static_cast<size_t>(destBytes)) {
    std::string again;
    std::vector<size_t> ends;
    Encode(Codec(page, false), source, count, options, again, usedDefault, &ends);
    size_t fit = 0;
    for (size_t end : ends) {
      if (end > static_cast<size_t>(destBytes)) break;
      fit = end;
    }
    std::memcpy(dest, again.data(), std::min(fit, again.size()));
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(dest, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

}  // extern "C"
