// The parts of a vertical scroll bar as the device draws it: an arrow box at
// each end and between them the track, with a thumb whose place says where
// the shown part lies. List boxes draw theirs inside their own area, other
// windows in their non-client area; a tap on either finds the same parts.
#pragma once
#include <cstdint>

#include "user/controls/paint.h"

namespace vt::wm {

struct BarParts {
  RECT up{}, down{}, track{}, thumb{};  // no thumb (empty) when nothing scrolls
};

enum class BarPart { none, lineUp, lineDown, pageUp, pageDown, thumb };

// offset is where the shown part starts, from 0 to last; shown of total is
// the thumb's share of the track (shown 0: a square thumb, as wide as the
// bar). Without anything to scroll (last 0, or disabled) there is no thumb.
BarParts LayOutVerticalBar(RECT bar, int64_t offset, int64_t last, int64_t shown, int64_t total, bool enabled);
BarPart HitVerticalBar(const BarParts& parts, POINT point);
void PaintVerticalBar(Canvas& canvas, const BarParts& parts, COLORREF ink);

}  // namespace vt::wm
