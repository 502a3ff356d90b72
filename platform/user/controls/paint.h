// Drawing the standard controls into their window DCs. Controls draw through
// GDI's own renderer rather than DrawTextW, so the draw-text observer sees
// only what programs draw.
#pragma once
#include <string_view>

#include "gdi/internal.h"
#include "vt/device.h"
#include "user/window_manager.h"

namespace vt::wm {

inline constexpr COLORREF kInk = RGB(0, 0, 0);
inline constexpr COLORREF kPaper = RGB(255, 255, 255);
inline constexpr COLORREF kGrayed = RGB(128, 128, 128);
inline constexpr COLORREF kFace = RGB(212, 208, 200);
inline constexpr COLORREF kHighlight = RGB(0, 0, 128);

enum class Align { left, center, right };

// Pixels at 96 dpi on the device's screen: twice as many at 192 dpi.
inline int DpiScaled(int pixels) { return (pixels * (Profile().dpi > 0 ? Profile().dpi : 96) + 48) / 96; }

// A control's DC with the control's font (or the system font).
struct Canvas {
  gdi::Target target;
  LOGFONTW font{};
  bool ok = false;
};

Canvas OpenCanvas(Window* control, HDC dc);
// The font a control draws with: the one it was given, else the system font.
LOGFONTW ControlFont(Window* control);
int TextWidth(const LOGFONTW& font, std::u16string_view text);
int LineHeight(const Canvas& canvas);
int TextWidth(const Canvas& canvas, std::u16string_view text);
void FillBox(Canvas& canvas, RECT box, COLORREF color);
void FrameBox(Canvas& canvas, RECT box, COLORREF color);
// The classic arrow of scroll bars and drop-down buttons, centred in box:
// rows 7, 5, 3 and 1 pixels wide at 96 dpi, pointing up or down.
void DrawVerticalArrow(Canvas& canvas, RECT box, bool up, COLORREF color);
// Lines split at '\n', each aligned in the box; vertically centred or from the top.
void DrawLines(Canvas& canvas, RECT box, std::u16string_view text, COLORREF color, Align align, bool centred);

// Handles WM_PAINT of a control with its painter.
template <class Painter>
LRESULT PaintWith(HWND handle, Painter&& painter) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(handle, &paint);
  if (Window* w = Find(handle); w && dc) {
    Canvas canvas = OpenCanvas(w, dc);
    if (canvas.ok) painter(w, canvas);
  }
  EndPaint(handle, &paint);
  return 0;
}

}  // namespace vt::wm
