#include "theme/theme_xml_check.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include <expat.h>

#include "vt/kernel.h"

namespace {

struct Gate {
  XML_Parser parser;
  std::span<const uint8_t> bytes;
  ThemeXmlCheck result;
  bool rootOpened = false;
  bool rootClosed = false;
};

// Ends the parse at the event being reported; Expat may still deliver an
// event or two, which the handlers then ignore.
void Stop(Gate& gate, ThemeXmlStatus status) {
  gate.result.status = status;
  gate.result.offset = static_cast<size_t>(XML_GetCurrentByteIndex(gate.parser));
  XML_StopParser(gate.parser, XML_FALSE);
}

void XMLCALL OnStartElement(void* data, const XML_Char*, const XML_Char** attributes) {
  Gate& gate = *static_cast<Gate*>(data);
  if (gate.result.status != ThemeXmlStatus::Ok) return;
  gate.rootOpened = true;
  if (++gate.result.openElements > kMaxThemeDepth) return Stop(gate, ThemeXmlStatus::TooDeep);
  uint32_t count = 0;
  for (const XML_Char** pair = attributes; pair[0]; pair += 2) {
    if (++count > kMaxThemeAttributes) return Stop(gate, ThemeXmlStatus::TooManyAttributes);
    if (std::strlen(pair[1]) > kMaxThemeAttributeBytes) return Stop(gate, ThemeXmlStatus::ValueTooLong);
  }
}

void XMLCALL OnEndElement(void* data, const XML_Char*) {
  Gate& gate = *static_cast<Gate*>(data);
  if (gate.result.status == ThemeXmlStatus::Ok && --gate.result.openElements == 0) gate.rootClosed = true;
}

void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  Gate& gate = *static_cast<Gate*>(data);
  if (gate.result.status == ThemeXmlStatus::Ok) Stop(gate, ThemeXmlStatus::Doctype);
}

// Whether an encoding name starts with `prefix`, given in lower case.
bool NameStartsWith(std::string_view name, std::string_view prefix) {
  if (name.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

// A declared encoding that reads the file as UTF-8 does: UTF-8 itself, or,
// for a file of plain ASCII, any encoding of 8-bit units (US-ASCII,
// ISO-8859-1, windows-1252, ...), which the device's parser reads alike.
bool ReadsAsUtf8(std::string_view encoding, std::span<const uint8_t> bytes) {
  if (encoding.size() == 5 && NameStartsWith(encoding, "utf-8")) return true;
  for (std::string_view wide : {"utf-16", "utf-32", "ucs-2", "ucs-4", "iso-10646-ucs"})
    if (NameStartsWith(encoding, wide)) return false;
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b < 0x80; });
}

// VersionNum of XML 1.0: "1." and digits.
bool IsXml1Version(std::string_view version) {
  if (version.size() < 3 || version.substr(0, 2) != "1.") return false;
  return version.find_first_not_of("0123456789", 2) == std::string_view::npos;
}

// Expat checks the declaration's form; what it names is ours to check. The
// parser reads every file as UTF-8, so a declared encoding that reads the
// bytes otherwise would give another text than the device's parser reads.
void XMLCALL OnXmlDeclaration(void* data, const XML_Char* version, const XML_Char* encoding, int) {
  Gate& gate = *static_cast<Gate*>(data);
  if (gate.result.status != ThemeXmlStatus::Ok) return;
  if (version && !IsXml1Version(version)) return Stop(gate, ThemeXmlStatus::Version);
  if (encoding && !ReadsAsUtf8(encoding, gate.bytes)) Stop(gate, ThemeXmlStatus::Encoding);
}

// Expat takes a file that starts as UTF-16 does (a byte-order mark, or a NUL
// in the first two bytes) as UTF-16, whatever encoding it is given.
bool StartsAsUtf16(std::span<const uint8_t> bytes) {
  if (bytes.size() < 2) return false;
  return bytes[0] == 0 || bytes[1] == 0 || (bytes[0] == 0xFE && bytes[1] == 0xFF) ||
         (bytes[0] == 0xFF && bytes[1] == 0xFE);
}

// Whether Expat's fault at `at` is a byte that is no UTF-8 text at all.
bool IsNotUtf8At(std::span<const uint8_t> bytes, size_t at) {
  if (at >= bytes.size()) return false;
  return bytes[at] == 0 || (bytes[at] >= 0x80 && Utf8SequenceAt(bytes, at).length == 0);
}

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

// The platform's strict CP_UTF8 conversion decides: the sequence is the
// shortest run of one to four bytes there that converts to one character.
Utf8Sequence Utf8SequenceAt(std::span<const uint8_t> bytes, size_t at) {
  for (size_t length = 1; length <= 4 && length <= bytes.size() - std::min(at, bytes.size()); ++length) {
    WCHAR units[2];
    const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, reinterpret_cast<LPCSTR>(bytes.data() + at),
                                          static_cast<int>(length), units, 2);
    if (count == 1) return {units[0], length};
    if (count == 2) return {0x10000 + ((char32_t{units[0]} - 0xD800) << 10) + (char32_t{units[1]} - 0xDC00), length};
  }
  return {};
}

ThemeXmlCheck CheckThemeXml(std::span<const uint8_t> bytes) {
  ThemeXmlCheck result;
  if (bytes.size() > kMaxThemeFileBytes) {
    result.status = ThemeXmlStatus::TooLarge;
    return result;
  }
  if (StartsAsUtf16(bytes)) {
    result.status = ThemeXmlStatus::NotUtf8;
    return result;
  }
  const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate("UTF-8"));
  if (!parser) {
    result.status = ThemeXmlStatus::NotWellFormed;
    result.xmlError = XML_ERROR_NO_MEMORY;
    return result;
  }
  Gate gate{parser.get(), bytes, {}};
  XML_SetUserData(gate.parser, &gate);
  XML_SetElementHandler(gate.parser, OnStartElement, OnEndElement);
  XML_SetStartDoctypeDeclHandler(gate.parser, OnDoctype);
  XML_SetXmlDeclHandler(gate.parser, OnXmlDeclaration);
  const bool parsed = XML_Parse(gate.parser, reinterpret_cast<const char*>(bytes.data()),
                                static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
  result = gate.result;
  result.place = gate.rootClosed ? ThemeXmlPlace::AfterRoot
                 : gate.rootOpened ? ThemeXmlPlace::InRoot
                                   : ThemeXmlPlace::BeforeRoot;
  if (parsed || result.status != ThemeXmlStatus::Ok) return result;
  // A fault of Expat's own finding.
  const XML_Error error = XML_GetErrorCode(gate.parser);
  const XML_Index at = XML_GetCurrentByteIndex(gate.parser);
  result.offset = at < 0 ? 0 : std::min(static_cast<size_t>(at), bytes.size());
  result.xmlError = error;
  const bool badBytes = (error == XML_ERROR_INVALID_TOKEN || error == XML_ERROR_PARTIAL_CHAR) &&
                        IsNotUtf8At(bytes, result.offset);
  result.status = badBytes ? ThemeXmlStatus::NotUtf8 : ThemeXmlStatus::NotWellFormed;
  return result;
}
