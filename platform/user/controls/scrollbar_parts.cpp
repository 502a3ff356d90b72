// Laying out, hit-testing and drawing a vertical scroll bar.
#include "user/controls/scrollbar_parts.h"

#include <algorithm>

namespace vt::wm {

// Turns a bar's rectangle and scroll state into part rectangles that hit-testing and painting both
// read, so a tap meets what was drawn if both use the same layout. An empty thumb carries the
// unscrollable state onward: the track then answers no tap and only the arrows are painted over
// it.
BarParts LayOutVerticalBar(RECT bar, int64_t offset, int64_t last, int64_t shown, int64_t total, bool enabled) {
  BarParts parts;
  const int width = bar.right - bar.left, height = bar.bottom - bar.top;
  // A short bar keeps a track: 13 wide and 30 high gives arrows of 10 and a track of 10.
  const int arrow = std::min(width, height / 3);
  parts.up = RECT{bar.left, bar.top, bar.right, bar.top + arrow};
  parts.down = RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
  parts.track = RECT{bar.left, parts.up.bottom, bar.right, parts.down.top};
  const int track = std::max(0, static_cast<int>(parts.track.bottom - parts.track.top));
  // Also keeps the division by last below from meeting zero.
  if (!enabled || last <= 0 || track == 0) return parts;
  int thumb = std::min(track, arrow);
  if (shown > 0 && total > 0)
    thumb = std::max(std::min(track, DpiScaled(6)), static_cast<int>(track * std::min(shown, total) / total));
  // With a track of 100 and a thumb of 20, offset 45 of 90 lands 40 below the track's top; at last
  // the thumb ends exactly at the track's end.
  const int at = parts.track.top + static_cast<int>((track - thumb) * std::clamp<int64_t>(offset, 0, last) / last);
  parts.thumb = RECT{bar.left, at, bar.right, at + thumb};
  return parts;
}

BarPart HitVerticalBar(const BarParts& parts, POINT point) {
  if (PtInRect(&parts.up, point)) return BarPart::lineUp;
  if (PtInRect(&parts.down, point)) return BarPart::lineDown;
  if (!PtInRect(&parts.track, point) || IsRectEmpty(&parts.thumb)) return BarPart::none;
  if (point.y < parts.thumb.top) return BarPart::pageUp;
  if (point.y >= parts.thumb.bottom) return BarPart::pageDown;
  return BarPart::thumb;
}

void PaintVerticalBar(Canvas& canvas, const BarParts& parts, COLORREF ink) {
  constexpr COLORREF kTrack = RGB(238, 236, 232);
  RECT bar{parts.up.left, parts.up.top, parts.down.right, parts.down.bottom};
  FillBox(canvas, bar, kTrack);
  FrameBox(canvas, bar, kInk);
  for (bool up : {true, false}) {
    const RECT& box = up ? parts.up : parts.down;
    FillBox(canvas, box, kFace);
    FrameBox(canvas, box, kInk);
    DrawVerticalArrow(canvas, box, up, ink);
  }
  if (IsRectEmpty(&parts.thumb)) return;
  FillBox(canvas, parts.thumb, kFace);
  FrameBox(canvas, parts.thumb, kInk);
}

}  // namespace vt::wm
