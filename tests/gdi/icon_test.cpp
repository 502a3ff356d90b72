// The shell's file icons: SHGetFileInfoW hands out icons that DrawIcon paints
// through GDI and DestroyIcon frees.
#include <gtest/gtest.h>

#include <cstring>

#include "canvas.h"
#include "device_fixture.h"
#include "vt/shell.h"
#include "vt/windows.h"

namespace {

using vt::test::Canvas;
using vt::test::Rows;

constexpr COLORREF kPaper = RGB(12, 34, 56);

class IconTest : public vt::test::DeviceTest {
 protected:
  static HICON SmallIcon(LPCWSTR path) {
    SHFILEINFO info{};
    if (!SHGetFileInfo(path, 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON)) return nullptr;
    return info.hIcon;
  }
  // The rows an icon draws at (1, 1) on a 20 x 20 canvas of kPaper.
  static Rows Drawn(HICON icon, BOOL* result = nullptr) {
    Canvas canvas(20, 20, 24);
    canvas.fill(kPaper);
    BOOL ok = DrawIcon(canvas.dc, 1, 1, icon);
    if (result) *result = ok;
    return canvas.rows();
  }
};

TEST_F(IconTest, EveryExistingFileAndFolderHasASmallIcon) {
  PutFile("\\Windows\\Calc.exe", "MZ");
  PutFile("\\My Documents\\notes.txt", "hi");
  Rows program, document, folder;
  for (auto [path, rows] : {std::pair{u"\\windows\\CALC.EXE", &program}, std::pair{u"\\My Documents\\notes.txt", &document},
                            std::pair{u"\\My Documents", &folder}}) {
    HICON icon = SmallIcon(path);
    ASSERT_NE(icon, nullptr) << std::string(path, path + 5);
    BOOL drawn = FALSE;
    *rows = Drawn(icon, &drawn);
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(DestroyIcon(icon));
  }
  // Each kind has its own picture, drawn in 16 x 16 pixels from (1, 1): the
  // canvas outside it keeps its colour.
  EXPECT_NE(program, document);
  EXPECT_NE(program, folder);
  EXPECT_NE(document, folder);
  for (const Rows* rows : {&program, &document, &folder}) {
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ((*rows)[0][i], kPaper);
      EXPECT_EQ((*rows)[i][0], kPaper);
      EXPECT_EQ((*rows)[17][i], kPaper);
      EXPECT_EQ((*rows)[i][17], kPaper);
    }
  }
  // Transparent pixels leave the canvas as it was.
  EXPECT_EQ(document[1][1], kPaper);
  EXPECT_NE(document[1][3], kPaper);
}

TEST_F(IconTest, AMissingPathGivesNoIconAndLeavesTheRecord) {
  SHFILEINFO info;
  std::memset(&info, 0xbd, sizeof info);
  SHFILEINFO before = info;
  EXPECT_EQ(SHGetFileInfo(u"\\Windows\\Missing.exe", 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON), 0u);
  EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
  PutFile("\\a.txt", "x");
  EXPECT_EQ(SHGetFileInfo(u"\\a.txt", 0, &info, sizeof info - 1, SHGFI_ICON), 0u);
  EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
  EXPECT_EQ(SHGetFileInfo(u"\\..\\a.txt", 0, &info, sizeof info, SHGFI_ICON), 0u);
}

TEST_F(IconTest, ALargeIconHasTheLargeSize) {
  PutFile("\\a.txt", "x");
  SHFILEINFO info{};
  ASSERT_NE(SHGetFileInfo(u"\\a.txt", 0, &info, sizeof info, SHGFI_ICON | SHGFI_LARGEICON), 0u);
  Canvas canvas(40, 40, 24);
  canvas.fill(kPaper);
  ASSERT_TRUE(DrawIcon(canvas.dc, 0, 0, info.hIcon));
  Rows rows = canvas.rows();
  EXPECT_NE(rows[29][8], kPaper);  // row 14 of the 16-pixel picture, doubled
  EXPECT_EQ(rows[32][8], kPaper);
  DestroyIcon(info.hIcon);
}

TEST_F(IconTest, ADestroyedIconDrawsNothing) {
  PutFile("\\a.txt", "x");
  HICON icon = SmallIcon(u"\\a.txt");
  ASSERT_TRUE(DestroyIcon(icon));
  BOOL drawn = TRUE;
  Rows rows = Drawn(icon, &drawn);
  EXPECT_FALSE(drawn);
  EXPECT_EQ(rows[5][5], kPaper);
  EXPECT_FALSE(DestroyIcon(nullptr));
}

}  // namespace
