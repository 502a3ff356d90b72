// The header line of the options dialog: "Today : Vantalo" above a black line.
#include <array>

#include "options/host_interface.h"
#include "options/language_text.h"
#include "options/dialog.h"
#include "theme/display_scale.h"

// Builds a font for this one paint and frees it at the end; gDialog.dialogFont only decides weight
// and height and is not drawn with here.
void PaintOptionsHeader(HWND dialog) {
  const int sx = DisplayScale.scaleX;
  const int sy = DisplayScale.scaleY;
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(dialog, &paint);

  // A translated word longer than the buffer is cut, never overrun.
  std::array<WCHAR, 1024> title{};
  StringCchPrintfW(title.data(), title.size(), kHeaderFormat, LanguageText(TextOf(30001)));

  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  LOGFONTW description{};
  description.lfPitchAndFamily = metrics.tmPitchAndFamily;
  StringCchCopyW(description.lfFaceName, LF_FACESIZE, u"Tahoma");
  const int logPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
  if (gDialog.dialogFont) {
    description.lfWeight = FW_NORMAL;
    description.lfHeight = DialogFontHeight(logPixelsY);
  } else {
    description.lfWeight = FW_SEMIBOLD;
    // At 96 dpi this gives -1632 / 144 = -11, against -12 in the other branch; a negative height
    // asks for character height, not cell height.
    description.lfHeight = HeaderFontHeight(logPixelsY);
  }
  HFONT font = CreateFontIndirectW(&description);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, kHeaderColor);

  RECT client{};
  GetClientRect(dialog, &client);
  // With both scales at 2 the text starts at x = 16 and the line is drawn at y = 46.
  RECT text{8 * sx, client.top, client.right - client.left, client.top + kHeaderHeight * sy};
  DrawTextW(dc, title.data(), -1, &text, DT_VCENTER);

  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, client.left, client.top + kHeaderHeight * sy, nullptr);
  LineTo(dc, client.right, client.top + kHeaderHeight * sy);

  // The font must be out of the context before DeleteObject; the stock pen needs no deletion.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  EndPaint(dialog, &paint);
}
