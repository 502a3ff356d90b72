// Screenshots and bitmap PNGs, read back through libpng: the profile's size
// and exactly the pixels drawn; failures name the file and leave none behind.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "device_fixture.h"
#include "vt/draw_log.h"
#include "vt/windows.h"

namespace {

// Paints known colours on the screen or a bitmap, lets the vt writers save them as PNG, and
// decodes the files with libpng to compare size and pixels. ReadPng packs the decoded bytes into
// the same 0x00BBGGRR words that the vt pixel readers return, so the two can be compared directly.
// Files go under the fixture's dir_, and the failure cases also check that no file appears there.
struct Png {
  int width = 0, height = 0;
  std::vector<uint32_t> words;  // as 0x00BBGGRR
};

// Reads the header, then decodes the pixels. It returns false if either step fails, and out is
// filled only after both succeed.
bool ReadPng(const std::string& path, Png& out) {
  png_image image;
  // libpng requires a zeroed structure with its version set before the read begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format is set before the buffer is sized, because PNG_IMAGE_SIZE depends on it: three
  // bytes a pixel, so 3 x 2 pixels take 18 bytes and become 6 words.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.words.resize(rgb.size() / 3);
  for (size_t i = 0; i < out.words.size(); ++i)
    out.words[i] = rgb[i * 3] | (rgb[i * 3 + 1] << 8) | (rgb[i * 3 + 2] << 16);
  return true;
}

class PngFileTest : public vt::test::DeviceTest {
 protected:
  std::string Temp(const char* name) { return dir_ + "/" + name; }
};

// FillRect takes the brush as an argument and it is never selected, so it can be deleted at once.
void FillScreen(RECT rect, COLORREF color) {
  HDC screen = GetDC(nullptr);
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(screen, &rect, brush);
  DeleteObject(brush);
  ReleaseDC(nullptr, screen);
}

TEST_F(PngFileTest, AScreenshotHoldsTheScreenAtTheProfilesSize) {
  for (auto [width, height] : {std::pair{240, 320}, std::pair{480, 640}}) {
    SCOPED_TRACE(width);
    vt::DeviceProfile profile;
    profile.screenWidth = width;
    profile.screenHeight = height;
    UseProfile(profile);
    // Single pixels at (5, 7) and in the last corner over a plain ground reveal swapped axes,
    // flipped rows or a lost edge.
    FillScreen(RECT{0, 0, width, height}, RGB(10, 20, 30));
    FillScreen(RECT{5, 7, 6, 8}, RGB(255, 0, 0));
    FillScreen(RECT{width - 1, height - 1, width, height}, RGB(0, 0, 255));
    const std::string path = Temp("screen.png");
    std::string error;
    ASSERT_TRUE(vt::WriteScreenPng(path, error)) << error;
    Png png;
    ASSERT_TRUE(ReadPng(path, png));
    int w = 0, h = 0;
    std::vector<uint32_t> screen;
    vt::ReadScreenPixels(w, h, screen);
    EXPECT_EQ(png.width, width);
    EXPECT_EQ(png.height, height);
    EXPECT_TRUE(png.words == screen);
    // Words run row by row, so at width 240 the pixel (5, 7) is word 7 * 240 + 5 = 1685.
    EXPECT_EQ(png.words[7 * width + 5], RGB(255, 0, 0));
    EXPECT_EQ(png.words.back(), RGB(0, 0, 255));
  }
}

TEST_F(PngFileTest, ABitmapOfAnOddWidthRoundTrips) {
  HBITMAP bitmap = CreateBitmap(3, 2, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF colours[] = {RGB(1, 2, 3), RGB(250, 0, 7), RGB(0, 255, 0), RGB(9, 9, 9), RGB(255, 255, 255), 0};
  // Index 4 lands at x = 1, y = 1, so the colours go in row by row, in the order ReadPng returns
  // them.
  for (int i = 0; i < 6; ++i) SetPixel(dc, i % 3, i / 3, colours[i]);
  SelectObject(dc, old);
  DeleteDC(dc);
  const std::string path = Temp("bitmap.png");
  std::string error;
  ASSERT_TRUE(vt::WriteBitmapPng(bitmap, path, error)) << error;
  Png png;
  ASSERT_TRUE(ReadPng(path, png));
  ASSERT_EQ(png.width, 3);
  ASSERT_EQ(png.height, 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(png.words[i], colours[i]) << i;

  // The same image in memory, byte for byte.
  int width = 0, height = 0;
  std::vector<uint32_t> words;
  ASSERT_TRUE(vt::ReadBitmapPixels(bitmap, width, height, words));
  std::ifstream file(path, std::ios::binary);
  EXPECT_EQ(vt::PngBytes(width, height, words), std::string(std::istreambuf_iterator<char>(file), {}));
  // Six words don't fit 3 x 1, and the answer is an empty string, not a cropped image.
  EXPECT_EQ(vt::PngBytes(width, height - 1, words), "") << "pixels that are not width x height make no image";
  DeleteObject(bitmap);
}

TEST_F(PngFileTest, FailuresNameTheFileAndLeaveNoneBehind) {
  std::string error;
  const std::string missingFolder = Temp("no/such/folder/shot.png");
  EXPECT_FALSE(vt::WriteScreenPng(missingFolder, error));
  EXPECT_NE(error.find(missingFolder), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(missingFolder));
  // Without clearing, the old message would satisfy the next check even if the call set none.
  error.clear();
  EXPECT_FALSE(vt::WriteScreenPng("", error));
  EXPECT_FALSE(error.empty());
  error.clear();
  const std::string notBitmap = Temp("brush.png");
  HBRUSH brush = CreateSolidBrush(0);
  // The folder is the one other tests write to, so it is the wrong kind of handle that must cause
  // this failure.
  EXPECT_FALSE(vt::WriteBitmapPng(reinterpret_cast<HBITMAP>(brush), notBitmap, error));
  EXPECT_FALSE(std::filesystem::exists(notBitmap));
  EXPECT_NE(error.find(notBitmap), std::string::npos) << error;
  DeleteObject(brush);
}

}  // namespace
