// The theme file scan's SSE2 implementation stops where the portable one
// does, with the same status, on the theme fixtures and on every piece of
// them: a prefix moves the end of the file across the blocks the SSE2 scan
// loads, a suffix moves the markup across their edges.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "theme/theme_file_scan_variants.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct Fixture {
  std::string name;
  std::string bytes;
};

// The theme fixtures, and a theme of UTF-8 text in every part of the markup:
// the fixtures hold hardly any.
std::vector<Fixture> ThemeFixtures() {
  std::vector<Fixture> fixtures;
  for (const auto& entry : fs::directory_iterator(fs::path(VT_SOURCE_DIR) / "tests/malformed/theme"))
    fixtures.push_back({entry.path().filename().string(), Read(entry)});
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(VT_SOURCE_DIR) / "data/themes"))
    if (entry.path().extension() == ".xml") fixtures.push_back({entry.path().filename().string(), Read(entry)});
  std::string text = "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>\n<Window>";
  for (const char* sequence : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"})
    for (int i = 0; i < 3; ++i)
      text += std::string("<Row a='") + sequence + "' b=\"" + sequence + sequence + "\">" + sequence +
              "<!-- " + sequence + " --><![CDATA[" + sequence + "]]><?pi " + sequence + "?></Row " + sequence + ">";
  fixtures.push_back({"UTF-8 text", text + "</Window>\n"});
  // '#' and '&', which share all but two bits with the quotes, in every part
  // of the markup.
  std::string near = "<Window x='#'>";
  for (int i = 0; i < 4; ++i)
    near += "#&<Row a='&#38;' b=\"#&'\" c='\"#'#&>&amp;#<Row/ #&><![CDATA[#&]]></Row #&><?pi #&?>\n";
  fixtures.push_back({"bytes near the quotes", near + "</Window>\n"});
  return fixtures;
}

// "" when both scans agree on bytes[from, to), else what each says.
std::string Disagreement(const std::string& bytes, size_t from, size_t to) {
  const std::span<const uint8_t> piece(reinterpret_cast<const uint8_t*>(bytes.data()) + from, to - from);
  const ThemeScanResult portable = ScanThemeDocumentWith(ThemeScanVariant::Portable, piece);
  const ThemeScanResult sse2 = ScanThemeDocumentWith(ThemeScanVariant::Sse2, piece);
  if (portable.status == sse2.status && portable.offset == sse2.offset) return "";
  std::ostringstream out;
  out << "bytes " << from << "-" << to << ": portable " << static_cast<int>(portable.status) << " at "
      << portable.offset << ", SSE2 " << static_cast<int>(sse2.status) << " at " << sse2.offset;
  return out.str();
}

TEST(ThemeFileScanVariants, Sse2StopsWhereThePortableScanStops) {
  if (!ThemeScanVariantAvailable(ThemeScanVariant::Sse2)) GTEST_SKIP() << "no SSE2 on this processor";
  const std::vector<Fixture> fixtures = ThemeFixtures();
  ASSERT_GT(fixtures.size(), 10u);
  for (const auto& [name, bytes] : fixtures) {
    // Every piece of the small files; the large ones cut near their ends,
    // where their long values close.
    const size_t step = bytes.size() <= 4096 ? 1 : 97;
    for (size_t cut = 0; cut <= bytes.size(); cut += cut + 200 < bytes.size() ? step : 1) {
      const std::string prefix = Disagreement(bytes, 0, cut);
      ASSERT_EQ(prefix, "") << name;
      const std::string suffix = Disagreement(bytes, cut, bytes.size());
      ASSERT_EQ(suffix, "") << name;
    }
  }
}

}  // namespace
