// Filling and line drawing: FillRect, Rectangle, MoveToEx, LineTo, Polyline.
#include <algorithm>
#include <cstdlib>

#include "gdi/internal.h"

using namespace vt::gdi;

namespace {

// Dashed pens draw 6 pixels and leave out 3.
constexpr int kDashOn = 6;
constexpr int kDashPeriod = 9;

void Plot(Target& target, int64_t x, int64_t y, const PenObject& pen) {
  // A wide pen is a square centred on the line.
  int64_t half = pen.width / 2;
  RECT dot{static_cast<LONG>(std::clamp<int64_t>(x - half, INT32_MIN, INT32_MAX)),
           static_cast<LONG>(std::clamp<int64_t>(y - half, INT32_MIN, INT32_MAX)),
           static_cast<LONG>(std::clamp<int64_t>(x - half + pen.width, INT32_MIN, INT32_MAX)),
           static_cast<LONG>(std::clamp<int64_t>(y - half + pen.width, INT32_MIN, INT32_MAX))};
  Fill(target, dot, pen.color);
}

// Line end points lie within +-2^27, as on the platform's own 28-bit
// coordinate space: products of two differences then fit 64 bits.
constexpr int64_t kMaxLineCoordinate = int64_t{1} << 27;

bool LineInRange(int64_t x, int64_t y) {
  return std::llabs(x) <= kMaxLineCoordinate && std::llabs(y) <= kMaxLineCoordinate;
}

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// From (x0, y0) up to but not including (x1, y1): one pixel per step of the
// major axis, the minor coordinate rounded to the nearest pixel. Only the steps
// whose major coordinate can touch the clip are walked, so a far-off end point
// costs nothing.
void DrawLine(Target& target, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const PenObject& pen) {
  if (pen.style == PS_NULL) return;
  int64_t dx = x1 - x0, dy = y1 - y0;
  bool majorX = std::llabs(dx) >= std::llabs(dy);
  int64_t steps = majorX ? std::llabs(dx) : std::llabs(dy);
  if (steps == 0) return;
  int64_t majorStart = majorX ? x0 : y0, step = (majorX ? dx : dy) > 0 ? 1 : -1;
  int64_t minorStart = majorX ? y0 : x0, minorDelta = majorX ? dy : dx;
  // Major-axis coordinates (DC coordinates) a plotted square can reach the clip from.
  int64_t reach = pen.width;
  int64_t low = (majorX ? target.clip.left - target.origin.x : target.clip.top - target.origin.y) - reach;
  int64_t high = (majorX ? target.clip.right - target.origin.x : target.clip.bottom - target.origin.y) + reach;
  // Steps i with majorStart + step * i in [low, high).
  int64_t first, last;  // inclusive range of i
  if (step > 0) {
    first = low - majorStart;
    last = high - 1 - majorStart;
  } else {
    first = majorStart - (high - 1);
    last = majorStart - low;
  }
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, steps - 1);
  for (int64_t i = first; i <= last; ++i) {
    if (pen.style == PS_DASH && i % kDashPeriod >= kDashOn) continue;
    int64_t major = majorStart + step * i;
    int64_t minor = minorStart + FloorDiv(2 * i * minorDelta + steps, 2 * steps);
    if (majorX)
      Plot(target, major, minor, pen);
    else
      Plot(target, minor, major, pen);
  }
}

}  // namespace

extern "C" {

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  return Guarded<int>(0, [&]() -> int {
    Target target;
    if (!TargetOf(dc, target)) return 0;
    const BrushObject* fill = GetChecked<BrushObject>(brush);
    if (!fill) return 0;
    if (!rect) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    if (fill->style == BS_SOLID) Fill(target, *rect, fill->color);
    return 1;
  });
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    Target target;
    if (!TargetOf(dc, target)) return FALSE;
    const DcObject* context = Get<DcObject>(dc);
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (const BrushObject* brush = Get<BrushObject>(context->brush); brush && brush->style == BS_SOLID)
      Fill(target, RECT{left, top, right, bottom}, brush->color);
    const PenObject* pen = Get<PenObject>(context->pen);
    if (pen && pen->style != PS_NULL && right - left >= 1 && bottom - top >= 1) {
      LONG r = right - 1, b = bottom - 1;
      Fill(target, RECT{left, top, right, top + 1}, pen->color);
      Fill(target, RECT{left, b, right, bottom}, pen->color);
      Fill(target, RECT{left, top, left + 1, bottom}, pen->color);
      Fill(target, RECT{r, top, right, bottom}, pen->color);
    }
    return TRUE;
  });
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    DcObject* context = GetChecked<DcObject>(dc);
    if (!context) return FALSE;
    if (previous) *previous = context->position;
    context->position = POINT{x, y};
    return TRUE;
  });
}

BOOL LineTo(HDC dc, int x, int y) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    Target target;
    if (!TargetOf(dc, target)) return FALSE;
    DcObject* context = Get<DcObject>(dc);
    PenObject pen{PS_SOLID, 1, 0};
    if (const PenObject* selected = Get<PenObject>(context->pen)) pen = *selected;
    if (!LineInRange(context->position.x, context->position.y) || !LineInRange(x, y)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    DrawLine(target, context->position.x, context->position.y, x, y, pen);
    context->position = POINT{x, y};
    return TRUE;
  });
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    Target target;
    if (!TargetOf(dc, target)) return FALSE;
    if (!points || count < 2) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    DcObject* context = Get<DcObject>(dc);
    PenObject pen{PS_SOLID, 1, 0};
    if (const PenObject* selected = Get<PenObject>(context->pen)) pen = *selected;
    for (int i = 0; i < count; ++i)
      if (!LineInRange(points[i].x, points[i].y)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
    // Polyline neither uses nor moves the current position.
    for (int i = 1; i < count; ++i) DrawLine(target, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, pen);
    return TRUE;
  });
}

}  // extern "C"
