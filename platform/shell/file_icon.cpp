// SHGetFileInfoW: the shell's icons of device files. A folder, a program
// (.exe) and any other file each have their own picture; every caller gets
// its own icon handle to destroy.
#include <array>
#include <string_view>

#include "gdi/icon.h"
#include "files/paths.h"
#include "vt/kernel.h"
#include "vt/shell_files.h"

namespace vt {
namespace {

// Tells a caller what kind of file a device path names and, when asked, makes an icon for it.
// SHGetFileInfoW resolves the path, sorts it into one of these kinds and picks the matching letter
// grid; Picture scales that grid to the system's icon size and PaletteColour turns its letters
// into pixel words. The order of the kinds matters, since their numbers go out to callers as
// iIcon: 0, 1 and 2.
enum class FileIconKind { Folder, Program, Document };

// Pictures on a 16 x 16 grid, scaled to the icon size: '.' transparent, then
// one letter per colour of kPalette.
using IconArt = std::array<std::string_view, 16>;

// A grid needs 16 letters in each row: Picture indexes the rows unchecked, so a shorter one would
// be read past its end.
constexpr IconArt kFolderArt = {
    "................", "................", ".kkkkk..........", "kyyyyyk.........",
    "kyyyyyykkkkkkkk.", "kyyyyyyyyyyyyyk.", "kyyyyyyyyyyyyyk.", "kyyyyyyyyyyyyyk.",
    "kyyyyyyyyyyyyyk.", "kyyyyyyyyyyyyyk.", "kyyyyyyyyyyyyyk.", "kyyyyyyyyyyyyyk.",
    "kyyyyyyyyyyyyyk.", "kkkkkkkkkkkkkkk.", "................", "................",
};
constexpr IconArt kProgramArt = {
    "................", "kkkkkkkkkkkkkkkk", "kbbbbbbbbbbbbwbk", "kbbbbbbbbbbbbbbk",
    "kwwwwwwwwwwwwwwk", "kwwwwwwwwwwwwwwk", "kwwggggwwwwwwwwk", "kwwggggwwwwwwwwk",
    "kwwwwwwwwwwwwwwk", "kwwwwwwwwwwwwwwk", "kwwwwwwwwwwwwwwk", "kwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwk", "kkkkkkkkkkkkkkkk", "................", "................",
};
constexpr IconArt kDocumentArt = {
    "..kkkkkkkkk.....", "..kwwwwwwwkk....", "..kwwwwwwwkwk...", "..kwwwwwwwkkkk..",
    "..kwggggwwwwwk..", "..kwwwwwwwwwwk..", "..kwggggggggwk..", "..kwwwwwwwwwwk..",
    "..kwggggggggwk..", "..kwwwwwwwwwwk..", "..kwggggggggwk..", "..kwwwwwwwwwwk..",
    "..kwggggggwwwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................",
};

// Words are 0x00BBGGRR: 0x0040C8F0 is blue 40, green C8, red F0. A letter without a case here, '.'
// included, turns transparent.
uint32_t PaletteColour(char letter) {
  switch (letter) {
    case 'k': return 0x00000000;  // outline
    case 'w': return 0x00FFFFFF;
    case 'y': return 0x0040C8F0;  // folder yellow
    case 'b': return 0x00A05000;  // title bar blue
    case 'g': return 0x00808080;
    default: return kIconTransparent;
  }
}

IconImage Picture(const IconArt& art, int size) {
  IconImage image;
  image.width = image.height = size;
  image.pixels.resize(static_cast<size_t>(size) * size);
  // Nearest-cell scaling: at size 32, rows 0 and 1 both read grid row 0, and row 31 reads 31 * 16
  // / 32 = 15, the last one.
  for (int row = 0; row < size; ++row)
    for (int col = 0; col < size; ++col)
      image.pixels[static_cast<size_t>(row) * size + col] = PaletteColour(art[row * 16 / size][col * 16 / size]);
  return image;
}

bool EndsWithIgnoringCase(std::u16string_view text, std::u16string_view tail) {
  // The length test must come first: with a shorter text the unsigned subtraction would wrap round
  // and substr would throw.
  return text.size() >= tail.size() && EqualIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

}  // namespace
}  // namespace vt

extern "C" {

DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD, SHFILEINFOW* info, UINT cbFileInfo, UINT flags) {
  using namespace vt;
  if (!path || !info || cbFileInfo < sizeof(SHFILEINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string_view devicePath(path);
  ResolvedPath resolved;
  if (DWORD error = ResolveDevicePath(devicePath, resolved, false)) {
    SetLastError(error);
    return 0;
  }
  // The directory test comes first, so a folder named tools.exe still gets the folder picture.
  FileIconKind kind = resolved.kind == EntryKind::Directory     ? FileIconKind::Folder
                      : EndsWithIgnoringCase(devicePath, u".exe") ? FileIconKind::Program
                                                                  : FileIconKind::Document;
  // Fields not set below go out as zero, so hIcon is null without SHGFI_ICON. A failed call leaves
  // the caller's structure untouched.
  SHFILEINFOW result{};
  result.iIcon = static_cast<int>(kind);
  if (flags & SHGFI_ICON) {
    int size = GetSystemMetrics((flags & SHGFI_SMALLICON) ? SM_CXSMICON : SM_CXICON);
    const IconArt& art = kind == FileIconKind::Folder    ? kFolderArt
                         : kind == FileIconKind::Program ? kProgramArt
                                                         : kDocumentArt;
    result.hIcon = CreatePlatformIcon(Picture(art, size));
  }
  *info = result;
  return 1;
}

}  // extern "C"
