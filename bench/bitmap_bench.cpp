// PrepareBitmapForScreen and ComposeOnBackground on 16 x 16 and 480 x 640
// bitmaps, against a memcpy of the same pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_device.h"
#include "theme/display_scale.h"
#include "theme/theme_bitmaps.h"
#include "vt/windows.h"

namespace bench {
namespace {

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{16, 16}, {480, 640}};

std::string Input(Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// A 24-bit bitmap with a white key pixel in every eight.
HBITMAP MakeSource(Size size) {
  // Scan lines passed to CreateBitmap are padded to an even number of bytes. At 3 bytes per pixel,
  // a width of 5 needs 15 bytes and gets 16; a width of 16 needs 48 and stays there.
  const size_t stride = (static_cast<size_t>(size.width) * 3 + 1) / 2 * 2;
  std::vector<uint8_t> bits(stride * static_cast<size_t>(size.height));
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x) {
      uint8_t* p = &bits[stride * static_cast<size_t>(y) + static_cast<size_t>(x) * 3];
      // Key pixels form diagonals: x = 0 and 8 in the first row of a 16-pixel bitmap, 7 and 15 in
      // the second. The others always have 0x40 as their third byte, so none of them can turn out
      // white by chance.
      const bool key = (x + y) % 8 == 0;
      p[0] = key ? 0xFF : static_cast<uint8_t>(x);
      p[1] = key ? 0xFF : static_cast<uint8_t>(y);
      p[2] = key ? 0xFF : 0x40;
    }
  return CreateBitmap(size.width, size.height, 1, 24, bits.data());
}

// How PrepareBitmapForScreen fits the bitmap: copied (low-resolution screen,
// not VGA), halved (low-resolution, VGA) or doubled (480 x 640, not VGA).
enum class Fit { Copy, Halve, Double };

// The source bitmap and the screen scale are set up outside the loop and not timed. Creating and
// deleting the fitted bitmap is part of each timed iteration.
void Prepare(benchmark::State& state, Size size, Fit fit) {
  Device();
  HBITMAP source = MakeSource(size);
  // DisplayScale is shared by the whole process. It is saved before the screen size is changed and
  // put back after the loop, so that the benchmarks run later, ComposeOnBackground among them,
  // start from the same scale.
  const DisplayScaleFactors saved = DisplayScale;
  if (fit == Fit::Double) SetDisplayScaleForScreen(480, 640);
  for (auto _ : state) {
    // Only halving passes 1; doubling passes 0 like the plain copy and differs from it through the
    // screen scale set above.
    HBITMAP fitted = PrepareBitmapForScreen(source, fit == Fit::Halve ? 1 : 0);
    if (!fitted) state.SkipWithError("no bitmap");
    DeleteObject(fitted);
  }
  DisplayScale = saved;
  DeleteObject(source);
  Describe(state, int64_t{size.width} * size.height, Input(size));
}

// Leaves DisplayScale as it finds it and uses a fresh source, deleted after the loop; each
// iteration frees its own result.
void Compose(benchmark::State& state, Size size) {
  Device();
  HBITMAP source = MakeSource(size);
  for (auto _ : state) {
    HBITMAP composed = ComposeOnBackground(source, RGB(0, 0, 255), 0);
    if (!composed) state.SkipWithError("no bitmap");
    DeleteObject(composed);
  }
  DeleteObject(source);
  Describe(state, int64_t{size.width} * size.height, Input(size));
}

// Floor: the pixels as 32-bit words copied once, as many as the larger of
// source and result hold.
void PixelsMemcpy(benchmark::State& state, Size size, int factor) {
  // A doubled bitmap has twice the width and height, hence factor 4: for 480x640 that is 4 *
  // 307,200 words, or 4,915,200 bytes per iteration. A halved result is smaller than its source,
  // so the source sets the amount and the factor stays 1.
  const size_t words = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
  std::vector<uint32_t> from(words, 0x00404040), to(words * static_cast<size_t>(factor));
  for (auto _ : state) {
    for (int i = 0; i < factor; ++i) std::memcpy(to.data() + words * static_cast<size_t>(i), from.data(), words * 4);
    benchmark::ClobberMemory();
  }
  Describe(state, int64_t{size.width} * size.height, Input(size));
}

// The initializer runs for its side effect, adding the benchmarks during static initialization.
// Names follow the pattern series|input|role, and a total shares its first two parts with its
// floor. Each size adds eight entries: three fits and one composition, each with a total and a
// floor.
const bool registered = [] {
  for (Size size : kSizes) {
    const std::string input = Input(size);
    struct Series {
      const char* name;
      Fit fit;
      int factor;  // floor pixels per source pixel
    };
    for (Series series : {Series{"PrepareBitmapForScreen copy", Fit::Copy, 1},
                          Series{"PrepareBitmapForScreen halve (VGA)", Fit::Halve, 1},
                          Series{"PrepareBitmapForScreen double (480x640)", Fit::Double, 4}}) {
      const std::string base = std::string(series.name) + "|" + input + "|";
      benchmark::RegisterBenchmark((base + "total").c_str(), Prepare, size, series.fit)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((base + "floor:memcpy").c_str(), PixelsMemcpy, size, series.factor)
          ->Unit(benchmark::kMicrosecond);
    }
    const std::string base = "ComposeOnBackground|" + input + "|";
    benchmark::RegisterBenchmark((base + "total").c_str(), Compose, size)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((base + "floor:memcpy").c_str(), PixelsMemcpy, size, 1)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
}  // namespace bench
