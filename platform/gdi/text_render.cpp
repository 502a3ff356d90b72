// The text renderer: font metrics, advances and glyph drawing with FreeType.
// DejaVu Sans stands in for every face the device has ("Tahoma", the system
// font); a weight of FW_SEMIBOLD or more takes its bold cut. DejaVu is much
// wider than Tahoma, so its glyphs are set narrower (see kNarrowing): the
// device's layouts were made for Tahoma's widths. DejaVu has no Chinese,
// Japanese or Korean characters: those come from Droid Sans Fallback, at
// their own full width as on a device of those languages, on DejaVu's
// baseline and cell, emboldened for a bold font. The faces are opened once
// per process, on first use (the fallback only when a character needs it);
// advances and rendered glyphs are cached per weight, size and character, so
// measuring costs a table look-up.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "gdi/internal.h"

namespace vt::gdi {
namespace {

// Heights beyond this are taken as this: a font cannot ask for a cell larger
// than any screen the device has.
constexpr int kMaxFontHeight = 4096;
// lfHeight 0 asks for the default size: the system font's character height at 96 dpi.
constexpr int kDefaultCharHeight = 12;
// Rendered glyphs are kept only up to this size (a glyph of it is at most a
// few kilobytes); larger ones are rendered for each use. The cache is emptied
// when it holds this many entries, so that no text can make it grow without end.
constexpr int kMaxCachedGlyphSize = 128;
constexpr size_t kMaxCachedGlyphs = 16384;
// Horizontal size of the glyphs relative to their height, in percent: DejaVu
// Sans averages about 0.56 em over a to z, Tahoma about 0.48. FreeType rounds
// the resulting horizontal pixel size to a whole number (the face asks for
// integer scaling), so the factor is 9/11 at 11 pixels and 19/22 at 22;
// measuring and drawing share the hinted advances, so they always agree.
constexpr int64_t kNarrowing = 85;

// Debian's fonts-dejavu-core and fonts-droid-fallback; the fallback is the
// cut with the Korean syllables.
constexpr const char* kRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kFallbackFile = "/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf";

struct Glyph {
  int advance = 0;
  bool rendered = false;
  int left = 0, top = 0, width = 0, rows = 0;  // bitmap placement from the pen on the baseline
  std::vector<uint8_t> coverage;               // rows * width, 0 to 255
};

// One face at one size: FreeType's size object is switched to it before use.
struct Faces {
  FontFiles files = DefaultFontFiles();
  FT_Library library = nullptr;
  FT_Face regular = nullptr;
  FT_Face bold = nullptr;
  FT_Face fallback = nullptr;
  bool tried = false;
  bool fallbackTried = false;
  // The size each face's size object is set to (setting one runs the face's
  // hinting program, so it is set only when it changes).
  int64_t regularEm64 = 0, boldEm64 = 0, fallbackEm64 = 0;
  std::unordered_map<uint64_t, Glyph> glyphs;
  void Close() {
    for (FT_Face* face : {&regular, &bold, &fallback}) {
      if (*face) FT_Done_Face(*face);
      *face = nullptr;
    }
    if (library) FT_Done_FreeType(library);
    library = nullptr;
    tried = fallbackTried = false;
    regularEm64 = boldEm64 = fallbackEm64 = 0;
    glyphs.clear();
  }
  ~Faces() { Close(); }
};

FT_Face OpenFace(FT_Library library, const std::string& file) {
  FT_Face face = nullptr;
  if (!library || file.empty() || FT_New_Face(library, file.c_str(), 0, &face) != 0) return nullptr;
  return face;
}

Faces& Storage() {
  static Faces faces;
  return faces;
}

Faces& TheFaces() {
  Faces& faces = Storage();
  if (!faces.tried) {
    faces.tried = true;
    if (FT_Init_FreeType(&faces.library) != 0) faces.library = nullptr;
    faces.regular = OpenFace(faces.library, faces.files.regular);
    faces.bold = OpenFace(faces.library, faces.files.bold);
  }
  return faces;
}

// Null when its file is missing: the main face then draws its own "missing" box.
FT_Face FallbackFace() {
  Faces& faces = TheFaces();
  if (!faces.fallbackTried) {
    faces.fallbackTried = true;
    faces.fallback = OpenFace(faces.library, faces.files.fallback);
  }
  return faces.fallback;
}

bool IsBold(const LOGFONTW& font) { return font.lfWeight >= FW_SEMIBOLD; }

// The face for a font, falling back to the regular cut; null when no font
// file could be opened (then the metrics below are estimated and glyphs are boxes).
FT_Face FaceFor(const LOGFONTW& font) {
  Faces& faces = TheFaces();
  if (IsBold(font) && faces.bold) return faces.bold;
  return faces.regular;
}

// The face's ascent and descent in font units, as GDI takes them for a
// TrueType face (the OS/2 Windows metrics mirror hhea in DejaVu).
struct FaceMetrics {
  double ascent = 1901, descent = 483, unitsPerEm = 2048;
};
FaceMetrics MetricsOf(FT_Face face) {
  FaceMetrics m;
  if (face && face->units_per_EM > 0 && face->ascender > 0 && face->descender < 0) {
    m.ascent = face->ascender;
    m.descent = -face->descender;
    m.unitsPerEm = face->units_per_EM;
  }
  return m;
}

// The em size in 1/64 pixel and the cell's split, from lfHeight: < 0 gives
// the character (em) height, > 0 the cell height (ascent + descent).
struct Size {
  int64_t em64;
  int ascent, descent;
};
Size SizeOf(const LOGFONTW& font) {
  FaceMetrics m = MetricsOf(FaceFor(font));
  int64_t requested = font.lfHeight;
  Size size{};
  if (requested > 0) {
    int cell = static_cast<int>(std::min<int64_t>(requested, kMaxFontHeight));
    size.ascent = static_cast<int>(std::lround(cell * m.ascent / (m.ascent + m.descent)));
    size.descent = cell - size.ascent;
    size.em64 = std::max<int64_t>(64, std::llround(cell * 64.0 * m.unitsPerEm / (m.ascent + m.descent)));
  } else {
    int64_t magnitude = requested < 0 ? -requested : kDefaultCharHeight;
    int em = static_cast<int>(std::min<int64_t>(magnitude, kMaxFontHeight));
    size.ascent = static_cast<int>(std::lround(em * m.ascent / m.unitsPerEm));
    size.descent = std::max(1, static_cast<int>(std::lround(em * m.descent / m.unitsPerEm)));
    size.em64 = int64_t{em} * 64;
  }
  size.ascent = std::max(1, size.ascent);
  return size;
}

bool UseSize(FT_Face face, int64_t em64) {
  Faces& faces = TheFaces();
  const bool fallback = face == faces.fallback;
  int64_t& current = fallback ? faces.fallbackEm64 : face == faces.bold ? faces.boldEm64 : faces.regularEm64;
  if (current == em64) return true;
  const int64_t width64 = fallback ? em64 : std::max<int64_t>(64, em64 * kNarrowing / 100);
  if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(width64), static_cast<FT_F26Dot6>(em64), 72, 72) != 0) {
    current = 0;
    return false;
  }
  current = em64;
  return true;
}

// Loads a glyph into the face's slot, rendered when render is set; an
// emboldened one is thickened before it is rendered, and its advance with it.
bool LoadInto(FT_Face face, FT_UInt index, bool render, bool embolden) {
  if (!embolden) return FT_Load_Glyph(face, index, render ? FT_LOAD_RENDER : FT_LOAD_DEFAULT) == 0;
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
  FT_GlyphSlot_Embolden(face->glyph);
  return !render || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
}

// A character comes from one face for a given weight, so the weight names it.
uint64_t GlyphKey(bool bold, int64_t em64, char16_t c) {
  return (uint64_t{bold} << 63) | (static_cast<uint64_t>(em64) << 16) | c;
}

// Loads c at the font's size; rendered when render is set. Null without a face.
const Glyph* LoadGlyph(const LOGFONTW& font, char16_t c, bool render, Glyph& scratch) {
  FT_Face face = FaceFor(font);
  if (!face) return nullptr;
  Size size = SizeOf(font);
  Faces& faces = TheFaces();
  const bool cacheable = size.em64 <= int64_t{kMaxCachedGlyphSize} * 64;
  const uint64_t key = GlyphKey(IsBold(font), size.em64, c);
  Glyph* glyph = &scratch;
  if (cacheable) {
    auto found = faces.glyphs.find(key);
    if (found != faces.glyphs.end() && (found->second.rendered || !render)) return &found->second;
    if (found == faces.glyphs.end() && faces.glyphs.size() >= kMaxCachedGlyphs) faces.glyphs.clear();
    glyph = &faces.glyphs[key];
  }
  FT_UInt index = FT_Get_Char_Index(face, c);
  // The fallback face has one cut: a bold font thickens its outlines.
  bool embolden = false;
  if (index == 0) {
    FT_Face fallback = FallbackFace();
    const FT_UInt other = fallback ? FT_Get_Char_Index(fallback, c) : 0;
    if (other != 0) {
      face = fallback;
      index = other;
      embolden = IsBold(font);
    }
  }
  if (!UseSize(face, size.em64)) return nullptr;
  if (!LoadInto(face, index, render, embolden)) {
    *glyph = Glyph{};
    glyph->rendered = render;
    return glyph;
  }
  FT_GlyphSlot slot = face->glyph;
  glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (render && slot->format == FT_GLYPH_FORMAT_BITMAP && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    glyph->width = static_cast<int>(bitmap.width);
    glyph->rows = static_cast<int>(bitmap.rows);
    glyph->coverage.resize(static_cast<size_t>(glyph->width) * static_cast<size_t>(glyph->rows));
    for (int y = 0; y < glyph->rows; ++y) {
      const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
      std::copy(source, source + glyph->width, glyph->coverage.begin() + static_cast<ptrdiff_t>(y) * glyph->width);
    }
  }
  glyph->rendered = glyph->rendered || render;
  return glyph;
}

// Estimates when no font file is available: a fifth of the height as leading,
// characters five elevenths of the height wide.
int EstimatedAdvance(const LOGFONTW& font) {
  Size size = SizeOf(font);
  int em = static_cast<int>(size.em64 / 64);
  int advance = std::max(1, (em * 5 + 5) / 11);
  if (IsBold(font)) advance += std::max(1, advance / 8);
  return advance;
}

uint8_t Blend(uint32_t under, uint32_t over, unsigned coverage, int shift) {
  const unsigned a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
  return static_cast<uint8_t>((a * (255 - coverage) + b * coverage + 127) / 255);
}

void DrawCoverage(Target& view, int64_t x, int64_t y, const Glyph& glyph, COLORREF color) {
  const uint32_t ink = color & 0x00FFFFFF;
  for (int row = 0; row < glyph.rows; ++row) {
    const int64_t py = y + row + view.origin.y;
    if (py < view.clip.top || py >= view.clip.bottom) continue;
    uint32_t* line = view.pixels->row(static_cast<int>(py));
    for (int column = 0; column < glyph.width; ++column) {
      const int64_t px = x + column + view.origin.x;
      if (px < view.clip.left || px >= view.clip.right) continue;
      const unsigned coverage = glyph.coverage[static_cast<size_t>(row) * glyph.width + column];
      if (coverage == 0) continue;
      uint32_t& pixel = line[px];
      if (coverage == 255) {
        pixel = ink;
        continue;
      }
      pixel = uint32_t{Blend(pixel, ink, coverage, 0)} | uint32_t{Blend(pixel, ink, coverage, 8)} << 8 |
              uint32_t{Blend(pixel, ink, coverage, 16)} << 16;
    }
  }
}

LONG Clamp(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

FontFiles DefaultFontFiles() { return FontFiles{kRegularFile, kBoldFile, kFallbackFile}; }

void UseFontFiles(const FontFiles& files) {
  std::lock_guard guard(Lock());
  Faces& faces = Storage();
  faces.Close();
  faces.files = files;
}

FontMetrics MeasureFont(const LOGFONTW& font) {
  std::lock_guard guard(Lock());
  Size size = SizeOf(font);
  FontMetrics m{};
  m.ascent = size.ascent;
  m.descent = size.descent;
  m.height = size.ascent + size.descent;
  m.internalLeading = std::max(0, m.height - static_cast<int>(size.em64 / 64));
  m.externalLeading = 0;
  FT_Face face = FaceFor(font);
  if (face) {
    // GDI's average width is that of the lower-case x in a Latin face.
    m.aveCharWidth = std::max(1, CharAdvance(font, u'x'));
    m.maxCharWidth = std::max(m.aveCharWidth, static_cast<int>(face->max_advance_width * size.em64 * kNarrowing /
                                                                (6400 * std::max<int64_t>(1, face->units_per_EM))));
  } else {
    m.aveCharWidth = EstimatedAdvance(font);
    m.maxCharWidth = m.aveCharWidth * 2;
  }
  return m;
}

int CharAdvance(const LOGFONTW& font, char16_t c) {
  std::lock_guard guard(Lock());
  Glyph scratch;
  const Glyph* glyph = LoadGlyph(font, c, false, scratch);
  return glyph ? glyph->advance : EstimatedAdvance(font);
}

void RenderTextLine(Target& target, int x, int y, const LOGFONTW& font, std::u16string_view text, COLORREF color,
                    const RECT& clip) {
  std::lock_guard guard(Lock());
  FontMetrics m = MeasureFont(font);
  // Draw into a view of the target cut to the text's clip.
  Target view = target;
  RECT clipOnSurface{Clamp(int64_t{clip.left} + target.origin.x), Clamp(int64_t{clip.top} + target.origin.y),
                     Clamp(int64_t{clip.right} + target.origin.x), Clamp(int64_t{clip.bottom} + target.origin.y)};
  view.clip = Intersect(target.clip, clipOnSurface);
  if (IsEmpty(view.clip)) return;
  const int64_t baseline = int64_t{y} + m.ascent;
  // A glyph reaches at most about a cell beyond its advance on either side.
  const int64_t reach = int64_t{m.height} + m.maxCharWidth;
  int64_t pen = x;
  for (char16_t c : text) {
    // Past the clip's right edge nothing more can show.
    if (pen + target.origin.x > view.clip.right) break;
    Glyph scratch;
    // Left of the clip only the advance counts: nothing is rendered there.
    if (pen + target.origin.x + reach < view.clip.left) {
      pen += CharAdvance(font, c);
      continue;
    }
    const Glyph* glyph = LoadGlyph(font, c, true, scratch);
    if (glyph) {
      if (!glyph->coverage.empty()) DrawCoverage(view, pen + glyph->left, baseline - glyph->top, *glyph, color);
      pen += glyph->advance;
      continue;
    }
    // No font file: an outlined box per character, so that text still shows.
    const int advance = EstimatedAdvance(font);
    if (c != u' ' && c != u'\t' && advance > 1) {
      LONG l = Clamp(pen), r = Clamp(pen + advance - 1);
      LONG top = Clamp(int64_t{y} + m.internalLeading), bottom = Clamp(baseline);
      Fill(view, RECT{l, top, r, top + 1}, color);
      Fill(view, RECT{l, bottom - 1, r, bottom}, color);
      Fill(view, RECT{l, top, l + 1, bottom}, color);
      Fill(view, RECT{r - 1, top, r, bottom}, color);
    }
    pen += advance;
  }
  if (font.lfUnderline || font.lfStrikeOut) {
    const int thickness = std::max(1, m.height / 14);
    const LONG right = Clamp(pen);
    if (font.lfUnderline) Fill(view, RECT{x, Clamp(baseline + 1), right, Clamp(baseline + 1 + thickness)}, color);
    if (font.lfStrikeOut) {
      const LONG middle = Clamp(baseline - m.ascent / 3);
      Fill(view, RECT{x, middle, right, Clamp(int64_t{middle} + thickness)}, color);
    }
  }
}

}  // namespace vt::gdi
