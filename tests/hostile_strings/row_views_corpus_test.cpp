// The seeds of the RowView fuzz target (tests/malformed/row_views): a count
// byte (low 3 bits: values stored, high bits: which of them as text), then
// four bytes per value. On a theme of 16 rows with one to four views, the
// host's adaptation of a copy must leave every row a view it has and a
// visibility of 0 or 1.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "../../fuzz/row_views_input.h"
#include "device_fixture.h"
#include "theme/row_layout.h"
#include "theme/theme_layout.h"
#include "theme/theme_state.h"
#include "theme/xml_theme.h"
#include "vantalo/today_item.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

std::vector<BYTE> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RowViewsCorpusTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ResetThemeState();
    PutFile("\\Windows\\Vantalo\\default.xml", ManyRowsTheme());
    ASSERT_EQ(SetThemeResources(&slots_[0], &slots_[1], &slots_[2]), 1);
  }
  void TearDown() override {
    ResetThemeState();
    DeviceTest::TearDown();
  }

  HBITMAP slots_[3] = {};
};

TEST_F(RowViewsCorpusTest, EveryRowKeepsAViewItHas) {
  for (const auto& entry : fs::directory_iterator(fs::path(VT_SOURCE_DIR) / "tests/malformed/row_views")) {
    SCOPED_TRACE(entry.path().filename().string());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kTodayItemKey);
    StoreRowViews(ReadBytes(entry.path()));

    ThemeLayout* layout = nullptr;
    int32_t bytes = 0;
    LoadTheme(&layout, &bytes);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->rowCount, kRowViewsThemeRows);
    // The host adapts a copy at another address.
    std::vector<uint64_t> storage(static_cast<size_t>(bytes) / 8 + 1);
    std::memcpy(storage.data(), layout, static_cast<size_t>(bytes));
    auto* copy = reinterpret_cast<ThemeLayout*>(storage.data());
    HostClassEntry table[kItemClassCount];
    for (int32_t c = 0; c < kItemClassCount; ++c) table[c] = {c, 256 + c};
    RebaseLayout(copy, table);
    ApplyRowViews(copy);
    const ThemeRow* rows = LayoutRows(copy);
    for (int32_t r = 0; r < copy->rowCount; ++r) {
      EXPECT_TRUE(rows[r].visible == 0 || rows[r].visible == 1) << "row " << r << ": " << rows[r].visible;
      EXPECT_GE(rows[r].currentView, 0) << "row " << r;
      EXPECT_LT(rows[r].currentView, rows[r].viewCount) << "row " << r;
    }
    CompactLayout(copy);
    StackRows(copy, 0);
    HeapFree(GetProcessHeap(), 0, layout);
  }
}

}  // namespace
}  // namespace vt::test
