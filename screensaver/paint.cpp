// PaintScreenSaver: the four lines, drawn into a memory bitmap and copied to
// the window at once so that the repaint every second does not flicker.
#include "state.h"

namespace {

enum class LineValue { time, date, operatorName, signal };

// One line: its top, its font height and what it shows; in drawing order.
// Positions and heights are pixels at every screen resolution.
struct LineLayout {
  LONG top;
  LONG fontHeight;
  LineValue value;
};
constexpr LineLayout kLines[] = {
    /* top  height  value */
    {60, 48, LineValue::time},
    {20, 24, LineValue::date},
    {140, 16, LineValue::operatorName},
    {160, 16, LineValue::signal},
};
constexpr LONG kFontHeights[] = {48, 24, 16};
constexpr size_t kLineChars = 256;
constexpr UINT kOperatorChars = 1024;

// A line that does not fit its buffer is cut, never between the two halves
// of a surrogate pair.
void Format(WCHAR (&line)[kLineChars], LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  HRESULT result = StringCchVPrintfW(line, kLineChars, format, args);
  va_end(args);
  if (result == STRSAFE_E_INSUFFICIENT_BUFFER) {
    size_t length = static_cast<size_t>(lstrlenW(line));
    if (length > 0 && line[length - 1] >= 0xD800 && line[length - 1] <= 0xDBFF) line[length - 1] = u'\0';
  }
}

void FormatLine(LineValue value, const SYSTEMTIME& now, WCHAR (&line)[kLineChars]) {
  switch (value) {
    case LineValue::time: Format(line, u"%.2d:%.2d.%.2d", now.wHour, now.wMinute, now.wSecond); break;
    case LineValue::date: Format(line, u"%.4d/%.2d/%.2d", now.wYear, now.wMonth, now.wDay); break;
    case LineValue::operatorName: {
      WCHAR name[kOperatorChars] = {};
      if (FAILED(RegistryGetString(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Current Operator Name", name,
                                   kOperatorChars)))
        name[0] = u'\0';
      Format(line, u"Operator: %s", name);
      break;
    }
    case LineValue::signal: {
      DWORD signal = 0;
      if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Signal Strength", &signal)))
        signal = 0;
      Format(line, u"Phone: %d%%", static_cast<int>(signal));
      break;
    }
  }
}

HFONT FontOfHeight(const HFONT (&fonts)[3], LONG height) {
  for (size_t i = 0; i < 3; ++i)
    if (kFontHeights[i] == height) return fonts[i];
  return fonts[0];
}

}  // namespace

void PaintScreenSaver(HWND window, HDC paintDc) {
  RECT client;
  GetClientRect(window, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;

  HDC memory = CreateCompatibleDC(paintDc);
  HBITMAP bitmap = CreateCompatibleBitmap(paintDc, width, height);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  SetBkMode(memory, TRANSPARENT);
  SetTextColor(memory, RGB(255, 255, 255));
  FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

  SYSTEMTIME now;
  GetLocalTime(&now);

  // Bold forms of the system font, only the height changed.
  LOGFONTW systemFont{};
  GetObjectW(GetStockObject(SYSTEM_FONT), sizeof systemFont, &systemFont);
  HFONT fonts[3];
  for (size_t i = 0; i < 3; ++i) {
    LOGFONTW font = systemFont;
    font.lfWeight = FW_BOLD;
    font.lfHeight = kFontHeights[i];
    fonts[i] = CreateFontIndirectW(&font);
  }

  HGDIOBJ oldFont = GetCurrentObject(memory, OBJ_FONT);
  for (const LineLayout& layout : kLines) {
    WCHAR line[kLineChars];
    FormatLine(layout.value, now, line);
    SelectObject(memory, FontOfHeight(fonts, layout.fontHeight));
    RECT box{0, layout.top, width, height};
    DrawTextW(memory, line, -1, &box, DT_CENTER | DT_SINGLELINE);
  }
  SelectObject(memory, oldFont);

  BitBlt(paintDc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, oldBitmap);
  DeleteDC(memory);
  DeleteObject(bitmap);
  for (HFONT font : fonts) DeleteObject(font);
}
