// The README's reference of the theme format is the one `vantalo theme
// reference` makes from the loader's tables, and --update renews only the
// lines between its two marker lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "device_fixture.h"

namespace vt::test {
namespace {

// The newline belongs to the marker, so a line with more text after the comment does not match,
// and the body starts at the first character of the next line.
constexpr const char* kBegin = "<!-- theme reference: begin -->\n";
constexpr const char* kEnd = "<!-- theme reference: end -->\n";

// Reads in binary, so the comparisons see the bytes as they are stored. A file that cannot be
// opened gives an empty string, not an error.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ThemeReferenceCliTest, TheReadmeHoldsTheReferenceTheToolMakes) {
  RunResult r = RunTool("vantalo", {"theme", "reference"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string readme = Read(std::string(VT_SOURCE_DIR) + "/README.md");
  const size_t begin = readme.find(kBegin);
  ASSERT_NE(begin, std::string::npos) << "README.md has no " << kBegin;
  const size_t body = begin + std::string(kBegin).size();
  // The search starts at the body, so an end marker that stands before the begin marker is not
  // taken for its partner.
  const size_t end = readme.find(kEnd, body);
  ASSERT_NE(end, std::string::npos) << "README.md has no " << kEnd;
  EXPECT_EQ(readme.substr(body, end - body), r.out)
      << "the loader's tables changed: renew the README with build/bin/vantalo theme reference --update README.md";
  // Equality alone would also hold if the README and the tool had lost the same rows. These
  // samples fix a few rows that have to be in the output.
  for (const char* named : {"| | `imagesrc` |", "| `battery_meter` | 3 | `iconbattery` | `Battery_BG.bmp` |",
                            "| `TerminateCommMgrApp` | 9 |", "| | `align` | `left`, `right`, `center` |"})
    EXPECT_NE(r.out.find(named), std::string::npos) << named;
}

TEST(ThemeReferenceCliTest, UpdateRenewsOnlyTheLinesBetweenTheMarkers) {
  const std::string dir = MakeTempDevice();
  const std::string file = dir + "/README.md";
  const std::string reference = RunTool("vantalo", {"theme", "reference"}).out;
  // The unnamed stream is destroyed at the semicolon, which flushes and closes the file before the
  // tool opens it.
  std::ofstream(file) << "# Title\nbefore\n" << kBegin << "stale\nlines\n" << kEnd << "after\n";
  RunResult r = RunTool("vantalo", {"theme", "reference", "--update", file});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Read(file), std::string("# Title\nbefore\n") + kBegin + reference + kEnd + "after\n");

  // The begin marker is followed by more text and there is no end marker. The tool has to name the
  // end marker, keep the file byte for byte and leave no ".part" file beside it.
  const std::string unmarked = "# Title\n<!-- theme reference: begin --> here\n";
  std::ofstream(file) << unmarked;
  RunResult refused = RunTool("vantalo", {"theme", "reference", "--update", file});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("<!-- theme reference: end -->"), std::string::npos) << refused.err;
  EXPECT_EQ(Read(file), unmarked);
  EXPECT_FALSE(std::filesystem::exists(file + ".part"));
  EXPECT_EQ(RunTool("vantalo", {"theme", "reference", "--update", dir + "/none.md"}).exitCode, 1);
  RemoveTree(dir);
}

}  // namespace
}  // namespace vt::test
