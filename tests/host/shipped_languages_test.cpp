// The language files of data/languages against the library's own tables of
// texts: each covers every id the options dialog can ask for, says nothing
// of ids it never asks for, and keeps the conversions of every format.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "language_file.h"
#include "options/dialog_texts.h"
#include "options/language_text.h"
#include "resources/caption_tables.h"
#include "vt/device.h"

namespace fs = std::filesystem;

namespace {

const fs::path kLanguages = fs::path(VT_SOURCE_DIR) / "data" / "languages";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::set<INT> AskedIds() {
  std::set<INT> ids;
  for (const DialogText& text : kDialogTexts) ids.insert(text.id);
  for (std::span<const CaptionPair> table : kCaptionTables)
    for (const CaptionPair& pair : table) ids.insert(pair.stringId);
  return ids;
}

std::vector<fs::path> LanguageFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kLanguages)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ShippedLanguages, EachFileTranslatesEveryTextOnceAndKeepsEveryFormat) {
  const std::set<INT> asked = AskedIds();
  const std::vector<fs::path> files = LanguageFiles();
  ASSERT_TRUE(std::find(files.begin(), files.end(), kLanguages / "english.txt") != files.end());
  ASSERT_TRUE(std::find(files.begin(), files.end(), kLanguages / "german.txt") != files.end());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string bytes = ReadAll(file);
    const host::LanguageTable table = host::ParseLanguageFile(bytes);
    for (INT id : asked) {
      auto found = table.find(id);
      EXPECT_TRUE(found != table.end() && !found->second.empty()) << "no text for " << id;
    }
    for (const auto& [id, text] : table) EXPECT_TRUE(asked.count(id)) << id << " is asked for nowhere";

    // A second line of an id would be ignored by the reader: a slip, not a translation.
    size_t lines = 0;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] >= '0' && line[0] <= '9') ++lines;
    EXPECT_EQ(lines, table.size());

    for (const DialogText& text : kDialogTexts) {
      auto found = table.find(text.id);
      if (found == table.end() || SameConversions(text.builtIn, u"")) continue;
      EXPECT_TRUE(SameConversions(found->second.c_str(), text.builtIn))
          << text.id << ": \"" << vt::ToUtf8(found->second) << "\" against \"" << vt::ToUtf8(text.builtIn) << "\"";
    }
  }
}

TEST(ShippedLanguages, TheEnglishFileIsFreeOfCyrillic) {
  for (const auto& [id, text] : host::ParseLanguageFile(ReadAll(kLanguages / "english.txt")))
    for (char16_t c : text) EXPECT_FALSE(c >= 0x0400 && c <= 0x04FF) << id << ": " << vt::ToUtf8(text);
}

}  // namespace
