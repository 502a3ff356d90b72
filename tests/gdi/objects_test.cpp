// GDI objects: bitmaps and their descriptions, DCs and selection, stock
// objects, and handles that are stale or of the wrong kind.
#include <cstring>
#include <functional>

#include "device_fixture.h"
#include "vt/windows.h"

namespace {

using vt::test::DeviceTest;

// Checks the life of GDI objects from creation to deletion: what GetObjectW reports, what a DC
// accepts and hands back, and which handles are refused. Handles link the steps: a create call
// gives one, SelectObject ties it to a DC and returns the one it displaced, and an ordinary bitmap
// can be deleted only once no DC holds it. Stock objects are the exception, since deleting them
// reports success and changes nothing. The tests therefore put the old object back or delete the
// DC before they free their own bitmaps.
class GdiObjectsTest : public DeviceTest {};

TEST_F(GdiObjectsTest, BitmapDescriptionFollowsItsFormat) {
  struct Case {
    int width, height, bitsPerPixel;
    LONG widthBytes;  // rows padded to 16 bits
  };
  // The row size is the bits of a row rounded up to whole 16-bit units. Width 17 at 1 bpp needs 17
  // bits, so two units or 4 bytes; width 127 at 24 bpp needs 381 bytes, which become 382.
  const Case cases[] = {
      // w   h  bpp  widthBytes
      {3, 2, 1, 2},   {17, 1, 1, 4}, {3, 1, 2, 2},  {3, 1, 4, 2},   {5, 1, 8, 6},
      {5, 1, 16, 10}, {3, 1, 24, 10}, {1, 1, 32, 4}, {127, 3, 24, 382},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bitsPerPixel);
    HBITMAP bitmap = CreateBitmap(c.width, c.height, 1, c.bitsPerPixel, nullptr);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info;
    // The junk fill makes a field that GetObjectW doesn't write show up, which matters most for
    // bmType and bmBits, whose expected value is zero.
    std::memset(&info, 0xbd, sizeof info);
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmType, 0);
    EXPECT_EQ(info.bmWidth, c.width);
    EXPECT_EQ(info.bmHeight, c.height);
    EXPECT_EQ(info.bmWidthBytes, c.widthBytes);
    EXPECT_EQ(info.bmPlanes, 1);
    EXPECT_EQ(info.bmBitsPixel, c.bitsPerPixel);
    EXPECT_EQ(info.bmBits, nullptr);
    EXPECT_TRUE(DeleteObject(bitmap));
  }
}

TEST_F(GdiObjectsTest, CreateBitmapRefusesWhatNoBitmapCanBe) {
  struct Case {
    int width, height;
    UINT planes, bitsPerPixel;
  };
  // Each row breaks one rule: a negative side, a plane count other than 1, an unsupported depth,
  // or too large a size. 70000 x 1 at 1 bpp would need only 8750 bytes, so a check on memory alone
  // would let it through.
  const Case refused[] = {
      // w         h        planes bpp
      {-1, 1, 1, 16},  {1, -1, 1, 16}, {1, 1, 2, 16},  {1, 1, 0, 16}, {1, 1, 1, 3},
      {1, 1, 1, 64},   {70000, 1, 1, 1}, {8192, 8192, 1, 32},  // beyond the pixel limit
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " planes " << c.planes << " bpp " << c.bitsPerPixel);
    EXPECT_EQ(CreateBitmap(c.width, c.height, c.planes, c.bitsPerPixel, nullptr), nullptr);
  }
  // A zero side gives the shared 1 x 1 monochrome bitmap, which deleting leaves alive.
  HBITMAP empty = CreateBitmap(0, 5, 1, 24, nullptr);
  ASSERT_NE(empty, nullptr);
  // Whichever side is zero, the same handle comes back, and the 24 bpp asked for is ignored: the
  // description below says 1 bpp.
  EXPECT_EQ(CreateBitmap(5, 0, 1, 24, nullptr), empty);
  EXPECT_TRUE(DeleteObject(empty));
  BITMAP info{};
  ASSERT_NE(GetObjectW(empty, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);
}

// Every fresh memory DC holds the one stock bitmap: nothing drawn into such a
// DC may reach the others, and deleting it never frees it.
TEST_F(GdiObjectsTest, StockBitmapIsReadButNeverDrawnOn) {
  HBITMAP white = CreateBitmap(1, 1, 1, 32, nullptr);
  HDC whiteDc = CreateCompatibleDC(nullptr);
  HGDIOBJ whiteOld = SelectObject(whiteDc, white);
  // The stock pixel is black, so this white pixel is the source that would leave a visible mark if
  // a blit reached the stock bitmap.
  PatBlt(whiteDc, 0, 0, 1, 1, WHITENESS);
  HBRUSH brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RECT all{0, 0, 1, 1};
  struct Case {
    const char* name;
    std::function<void(HDC)> draw;
  };
  // Each case tries to turn the one pixel white by a different drawing call. TransparentImage gets
  // the bitmap itself as its source, and its key colour RGB(1, 2, 3) doesn't match white, so the
  // pixel isn't skipped as transparent.
  const Case cases[] = {
      {"FillRect", [&](HDC dc) { FillRect(dc, &all, brush); }},
      {"PatBlt", [&](HDC dc) { PatBlt(dc, 0, 0, 1, 1, WHITENESS); }},
      {"SetPixel", [&](HDC dc) { SetPixel(dc, 0, 0, RGB(255, 255, 255)); }},
      {"BitBlt", [&](HDC dc) { BitBlt(dc, 0, 0, 1, 1, whiteDc, 0, 0, SRCCOPY); }},
      {"StretchBlt", [&](HDC dc) { StretchBlt(dc, 0, 0, 1, 1, whiteDc, 0, 0, 1, 1, SRCCOPY); }},
      {"TransparentImage", [&](HDC dc) { TransparentImage(dc, 0, 0, 1, 1, white, 0, 0, 1, 1, RGB(1, 2, 3)); }},
      {"Rectangle", [&](HDC dc) {
         // A 1 x 1 rectangle is all outline, so the pen decides its colour; the default black pen
         // would prove nothing on a black pixel.
         SelectObject(dc, GetStockObject(WHITE_PEN));
         Rectangle(dc, 0, 0, 1, 1);
       }},
      {"DrawTextW", [&](HDC dc) {
         // A DC starts in OPAQUE mode with black text, so it is the white background of the text
         // that could change the pixel. The box starts at -2 to put (0, 0) inside the text and not
         // at its edge.
         SetBkColor(dc, RGB(255, 255, 255));
         RECT box{-2, -2, 8, 8};
         DrawTextW(dc, u"W", -1, &box, DT_NOCLIP);
       }},
  };
  HBITMAP stock = CreateBitmap(0, 1, 1, 32, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_EQ(GetCurrentObject(dc, OBJ_BITMAP), stock);
    c.draw(dc);
    // This succeeds although the DC still holds the bitmap, where an ordinary selected bitmap
    // would be refused.
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_TRUE(DeleteDC(dc));

    // Read through another fresh DC: still the one black pixel.
    HDC reader = CreateCompatibleDC(nullptr);
    HBITMAP copy = CreateBitmap(1, 1, 1, 32, nullptr);
    HDC copyDc = CreateCompatibleDC(nullptr);
    HGDIOBJ copyOld = SelectObject(copyDc, copy);
    // The copy starts white, so the black pixel read below can only have come through the BitBlt
    // from the stock bitmap.
    PatBlt(copyDc, 0, 0, 1, 1, WHITENESS);
    EXPECT_TRUE(BitBlt(copyDc, 0, 0, 1, 1, reader, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(copyDc, 0, 0), 0u);
    BITMAP info{};
    ASSERT_NE(GetObjectW(stock, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    SelectObject(copyDc, copyOld);
    DeleteDC(copyDc);
    DeleteObject(copy);
    DeleteDC(reader);
  }
  SelectObject(whiteDc, whiteOld);
  DeleteDC(whiteDc);
  DeleteObject(white);
}

TEST_F(GdiObjectsTest, CreateBitmapReadsDeviceRows) {
  // 2 x 2 at 24 bpp: rows of 6 bytes padded to 16 bits are 6 bytes.
  const uint8_t bits24[] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x01, 0x02, 0x03};
  // 3 x 1 at 1 bpp: 101, padded to 16 bits.
  const uint8_t bits1[] = {0xA0, 0x00};
  // 1 x 1 at 16 bpp 5-6-5: pure green.
  const uint8_t bits16[] = {0xE0, 0x07};
  HDC dc = CreateCompatibleDC(nullptr);
  // Pixels are stored blue first and rows top first: 00 00 FF is red at (0, 0), and the last three
  // bytes 01 02 03 read as RGB(3, 2, 1).
  HBITMAP a = CreateBitmap(2, 2, 1, 24, bits24);
  HGDIOBJ old = SelectObject(dc, a);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(3, 2, 1));
  // The highest bit is the leftmost pixel: 0xA0 is 1010 0000, which gives white, black, white. Set
  // bits are white and clear bits black.
  HBITMAP b = CreateBitmap(3, 1, 1, 1, bits1);
  SelectObject(dc, b);
  EXPECT_EQ(GetPixel(dc, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(dc, 1, 0), 0x000000u);
  EXPECT_EQ(GetPixel(dc, 2, 0), 0xFFFFFFu);
  // The two bytes form the little-endian word 0x07E0, with all six green bits set. Full green has
  // to widen to 255; a plain shift by two would give 252.
  HBITMAP c = CreateBitmap(1, 1, 1, 16, bits16);
  SelectObject(dc, c);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
  // Selecting b and then c released the bitmap before it; this releases c, so all three can be
  // deleted below.
  SelectObject(dc, old);
  DeleteDC(dc);
  for (HBITMAP bitmap : {a, b, c}) EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(GdiObjectsTest, CompatibleBitmapTakesTheFormatOfTheDc) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAP info{};
  // Screen: 16 bpp. A fresh memory DC holds its 1 x 1 monochrome bitmap, so
  // its compatible bitmaps are monochrome, as on the device.
  HBITMAP fromScreen = CreateCompatibleBitmap(screen, 4, 3);
  ASSERT_NE(GetObjectW(fromScreen, sizeof info, &info), 0);
  EXPECT_EQ(info.bmBitsPixel, 16);
  EXPECT_EQ(info.bmPlanes, 1);
  EXPECT_EQ(info.bmWidth, 4);
  EXPECT_EQ(info.bmHeight, 3);
  HBITMAP fromFresh = CreateCompatibleBitmap(memory, 4, 3);
  ASSERT_NE(GetObjectW(fromFresh, sizeof info, &info), 0);
  EXPECT_EQ(info.bmBitsPixel, 1);
  HBITMAP deep = CreateBitmap(2, 2, 1, 24, nullptr);
  // The format comes from the bitmap selected at the time of the call, so the same DC that gave 1
  // bpp now gives 24.
  HGDIOBJ old = SelectObject(memory, deep);
  HBITMAP fromDeep = CreateCompatibleBitmap(memory, 4, 3);
  ASSERT_NE(GetObjectW(fromDeep, sizeof info, &info), 0);
  EXPECT_EQ(info.bmBitsPixel, 24);
  EXPECT_EQ(CreateCompatibleBitmap(memory, -1, 3), nullptr);
  SelectObject(memory, old);
  DeleteDC(memory);
  // A DC from GetDC goes back through ReleaseDC, while one from CreateCompatibleDC ends with
  // DeleteDC.
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  for (HBITMAP b : {fromScreen, fromFresh, deep, fromDeep}) EXPECT_TRUE(DeleteObject(b));
}

TEST_F(GdiObjectsTest, SelectionReturnsThePreviousObjectAndGuardsTheBitmap) {
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 16, nullptr);
  HGDIOBJ original = SelectObject(first, bitmap);
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(GetObjectType(original), OBJ_BITMAP);
  EXPECT_EQ(GetCurrentObject(first, OBJ_BITMAP), bitmap);
  // One bitmap, one DC; and no deleting while selected.
  EXPECT_EQ(SelectObject(second, bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(SelectObject(first, original), bitmap);
  EXPECT_NE(SelectObject(second, bitmap), nullptr);
  EXPECT_TRUE(DeleteDC(second));  // releases it
  EXPECT_TRUE(DeleteObject(bitmap));

  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HGDIOBJ oldBrush = SelectObject(first, brush);
  // SelectObject returns the displaced object of the same kind, so on a fresh DC these calls
  // reveal its defaults: white brush, black pen and system font.
  EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(first, oldBrush), brush);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
  EXPECT_EQ(SelectObject(first, pen), GetStockObject(BLACK_PEN));
  LOGFONTW lf{};
  lf.lfHeight = -11;
  HFONT font = CreateFontIndirectW(&lf);
  EXPECT_EQ(SelectObject(first, font), GetStockObject(SYSTEM_FONT));
  // The pen and font are still selected here. Deleting the DC lets go of them, so the deletions
  // below must succeed.
  EXPECT_TRUE(DeleteDC(first));
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(font)})
    EXPECT_TRUE(DeleteObject(o));
}

TEST_F(GdiObjectsTest, StaleAndWrongKindHandlesFail) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(1, 1, 1, 16, nullptr);
  ASSERT_TRUE(DeleteObject(bitmap));
  // The slot is taken again; the old handle must not find the new object.
  HBITMAP reused = CreateBitmap(3, 3, 1, 16, nullptr);
  // Since the slot may be the same, the handle value has to differ by more than the slot it names.
  EXPECT_NE(reused, bitmap);
  // Clearing the error first ensures that the code read below was set by this DeleteObject call.
  SetLastError(0);
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  BITMAP info;
  std::memset(&info, 0xbd, sizeof info);
  EXPECT_EQ(GetObjectW(bitmap, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, static_cast<LONG>(0xbdbdbdbd));  // untouched
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);

  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  RECT r{0, 0, 1, 1};
  EXPECT_EQ(FillRect(dc, &r, reinterpret_cast<HBRUSH>(pen)), 0);  // a pen is no brush
  EXPECT_FALSE(DeleteObject(dc));                                   // a DC is no object
  EXPECT_EQ(SelectObject(dc, dc), nullptr);
  // The handle is alive but names a bitmap, so the call must check the kind and not just whether
  // the slot is in use.
  EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(reused)));
  // CLR_INVALID is 0xFFFFFFFF, which no 0x00BBGGRR colour can equal, so it can't be mistaken for a
  // pixel.
  EXPECT_EQ(GetPixel(reinterpret_cast<HDC>(pen), 0, 0), CLR_INVALID);
  // The destination is valid, so the made-up source handle alone must make the blit fail.
  EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, reinterpret_cast<HDC>(0x1234), 0, 0, SRCCOPY));
  ASSERT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
  EXPECT_EQ(GetObjectType(nullptr), 0u);
  DeleteObject(pen);
  DeleteObject(reused);
}

TEST_F(GdiObjectsTest, StockObjectsDescribeThemselvesAndSurviveDeletion) {
  struct Case {
    int index;
    DWORD type;
  };
  const Case cases[] = {{WHITE_BRUSH, OBJ_BRUSH}, {BLACK_BRUSH, OBJ_BRUSH}, {NULL_BRUSH, OBJ_BRUSH},
                        {WHITE_PEN, OBJ_PEN},     {BLACK_PEN, OBJ_PEN},     {NULL_PEN, OBJ_PEN},
                        {SYSTEM_FONT, OBJ_FONT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    HGDIOBJ stock = GetStockObject(c.index);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(GetObjectType(stock), c.type);
    // Deletion reports success but must do nothing: the old handle keeps its type, and asking for
    // the index again gives the same handle.
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_EQ(GetObjectType(stock), c.type);
    EXPECT_EQ(GetStockObject(c.index), stock);
  }
  // Index 9 is a gap between the stock pens and fonts, and -1 lies below the range; both must give
  // null.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  LOGBRUSH brush{};
  ASSERT_EQ(GetObjectW(GetStockObject(GRAY_BRUSH), sizeof brush, &brush), static_cast<int>(sizeof brush));
  EXPECT_EQ(brush.lbColor, RGB(128, 128, 128));
  LOGPEN pen{};
  ASSERT_EQ(GetObjectW(GetStockObject(WHITE_PEN), sizeof pen, &pen), static_cast<int>(sizeof pen));
  EXPECT_EQ(pen.lopnColor, RGB(255, 255, 255));
}

TEST_F(GdiObjectsTest, FontDescriptionRoundTripsAndTheSystemFontFollowsTheDpi) {
  LOGFONTW lf{};
  lf.lfHeight = -22;
  lf.lfWeight = FW_SEMIBOLD;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::u16string face = u"Tahoma";
  // Six letters are copied without a terminator; the zeroed structure supplies it. The zeros also
  // give the unused tail of the name a known value for the memcmp below.
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  HFONT font = CreateFontIndirectW(&lf);
  ASSERT_NE(font, nullptr);
  // With no buffer the call returns the size needed, so a caller can ask before it allocates.
  EXPECT_EQ(GetObjectW(font, 0, nullptr), static_cast<int>(sizeof(LOGFONTW)));
  LOGFONTW back{};
  ASSERT_EQ(GetObjectW(font, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);
  // A short buffer gets what fits and no more.
  LOGFONTW partial;
  std::memset(&partial, 0xbd, sizeof partial);
  // Eight bytes cover lfHeight and lfWidth at four bytes each. lfEscapement starts at offset 8 and
  // must keep the junk fill.
  EXPECT_EQ(GetObjectW(font, 8, &partial), 8);
  EXPECT_EQ(partial.lfHeight, -22);
  EXPECT_EQ(partial.lfEscapement, static_cast<LONG>(0xbdbdbdbd));
  DeleteObject(font);
  EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);

  LOGFONTW system{};
  ASSERT_NE(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof system, &system), 0);
  // This is the height at 96 dpi; the next test checks how it scales.
  EXPECT_EQ(system.lfHeight, -12);
  EXPECT_EQ(std::u16string(system.lfFaceName), u"Tahoma");
}

TEST_F(GdiObjectsTest, DeviceCapsFollowTheProfile) {
  struct Case {
    int width, height, dpi;
  };
  for (Case c : {Case{240, 320, 96}, Case{480, 640, 192}}) {
    SCOPED_TRACE(c.dpi);
    vt::DeviceProfile profile;
    profile.screenWidth = c.width;
    profile.screenHeight = c.height;
    profile.dpi = c.dpi;
    // The profile is set before the DCs are obtained, so both are made under the size and dpi
    // being checked.
    UseProfile(profile);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // The memory DC must answer like the screen. It still holds its 1 bpp bitmap, yet BITSPIXEL is
    // 16, so the caps describe the device and not the selected bitmap.
    for (HDC dc : {screen, memory}) {
      EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
      EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpi);
      EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width);
      EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.height);
      EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 16);
      EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    }
    LOGFONTW system{};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof system, &system);
    // At 192 dpi this gives -12 * 192 / 96 = -24. The font is fetched again on each pass because
    // its height follows the current profile.
    EXPECT_EQ(system.lfHeight, -12 * c.dpi / 96);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  }
}

}  // namespace
