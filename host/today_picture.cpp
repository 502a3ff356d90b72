#include "today_picture.h"

#include <algorithm>

#include "host_plugin.h"
#include "theme_adapt.h"
#include "vt/device.h"

namespace host {
namespace {

constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kBatteryFill = RGB(40, 170, 60);
constexpr LONG kFontHeight = 11;
constexpr LONG kSmallFontHeight = 10;

// A record of type T at pointer, when it lies wholly inside one of the blocks.
template <typename T>
const T* Inside(const void* pointer, const ThemeLayout* copy, const ThemeLayout* built, int32_t size) {
  const auto at = reinterpret_cast<uintptr_t>(pointer);
  for (const ThemeLayout* base : {copy, built}) {
    const auto start = reinterpret_cast<uintptr_t>(base);
    if (base && at >= start && at - start <= static_cast<uintptr_t>(size) &&
        static_cast<uintptr_t>(size) - (at - start) >= sizeof(T))
      return static_cast<const T*>(pointer);
  }
  return nullptr;
}

struct Painter {
  HDC dc;
  int scale;
  const SampleValues& values;
};

HBITMAP IconOf(const ThemeItem& item, const SampleValues& values) {
  if (!(item.flags & FlagSharedBitmap)) return item.bitmap;
  // A shared icon names one of the host's slots; the battery item shows the
  // battery icon instead of the mains one when its value says so.
  if (!SlotName(item.bitmap)) return nullptr;
  HostThemeState& state = ThemeState();
  if (item.itemClass == ClassBatteryAcIcons && values[ClassBatteryAcIcons] == u"battery") return state.batteryIconSlot;
  return *reinterpret_cast<HBITMAP*>(item.bitmap);
}

void DrawIcon(const Painter& painter, const ThemeItem& item) {
  HBITMAP icon = IconOf(item, painter.values);
  if (!icon || item.iconWidth <= 0 || item.iconHeight <= 0) return;
  BITMAP info{};
  if (!GetObjectW(icon, sizeof info, &info)) return;
  const int width = std::min<int>(item.iconWidth, info.bmWidth), height = std::min<int>(item.iconHeight, info.bmHeight);
  TransparentImage(painter.dc, item.iconLeft, item.iconTop, width, height, icon, 0, 0, width, height,
                   item.transparentColor);
  if (item.kind == KindBattery) {
    // The meter's level fills the inside of its frame from the left.
    const std::u16string& level = painter.values[ClassBatteryMeter];
    int percent = 0;
    for (char16_t c : level) {
      if (c < u'0' || c > u'9') break;
      percent = std::min(100, percent * 10 + (c - u'0'));
    }
    const int inset = 2 * painter.scale;
    RECT fill{item.iconLeft + inset, item.iconTop + inset, 0, item.iconTop + height - inset};
    fill.right = fill.left + (width - 3 * inset) * percent / 100;
    HBRUSH brush = CreateSolidBrush(kBatteryFill);
    if (fill.right > fill.left && fill.bottom > fill.top) FillRect(painter.dc, &fill, brush);
    DeleteObject(brush);
  }
}

void DrawLabel(const Painter& painter, const ThemeItem& item) {
  if (item.kind == KindLeftIcon || item.labelRight <= item.labelLeft) return;
  const std::u16string& text = painter.values[std::clamp<int32_t>(item.itemClass, 0, kItemClassCount - 1)];
  if (text.empty()) return;
  LOGFONTW font{};
  font.lfHeight = -((item.flags & FlagSmallFont) ? kSmallFontHeight : kFontHeight) * painter.scale;
  font.lfWeight = (item.flags & FlagBoldFont) ? FW_BOLD : FW_NORMAL;
  std::char_traits<char16_t>::copy(font.lfFaceName, u"Tahoma", 7);
  HFONT handle = CreateFontIndirectW(&font);
  HGDIOBJ old = SelectObject(painter.dc, handle);
  RECT box{item.labelLeft, item.labelTop, item.labelRight, item.labelBottom};
  DrawTextW(painter.dc, text.c_str(), -1, &box, static_cast<UINT>(item.textFormat) | DT_NOPREFIX);
  SelectObject(painter.dc, old);
  DeleteObject(handle);
}

}  // namespace

std::vector<const ThemeView*> ShownViews(const ThemeLayout* layout, const ThemeLayout* built, int32_t size) {
  std::vector<const ThemeView*> shown;
  const RecordCounts counts = CountRecords(layout, size);
  const auto* rows = reinterpret_cast<const ThemeRow*>(layout + 1);
  for (int64_t r = 0; r < counts.rows; ++r) {
    const ThemeRow& row = rows[r];
    if (!row.visible || row.viewCount <= 0 || row.currentView < 0 || row.currentView >= row.viewCount) continue;
    const auto* first = Inside<ThemeView>(row.views, layout, built, size);
    if (!first) continue;
    const ThemeView* view = Inside<ThemeView>(first + row.currentView, layout, built, size);
    if (view && view->itemCount > 0) shown.push_back(view);
  }
  return shown;
}

HBITMAP DrawTodayItem(const ThemeLayout* layout, const ThemeLayout* built, int32_t size, const SampleValues& values) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int scale = (screenWidth > 320 || screenHeight > 320) ? 2 : 1;
  const std::vector<const ThemeView*> views = ShownViews(layout, built, size);
  int height = 0;
  for (const ThemeView* view : views) height = std::max(height, view->viewBottom);
  height = std::clamp(height, 1, 4 * std::max(screenHeight, 1));

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP picture = CreateBitmap(std::max(screenWidth, 1), height, 1, 16, nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, picture);
  RECT all{0, 0, screenWidth, height};
  HBRUSH background = CreateSolidBrush(kBackground);
  FillRect(dc, &all, background);
  DeleteObject(background);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kText);
  Painter painter{dc, scale, values};
  for (const ThemeView* view : views) {
    const auto* items = Inside<ThemeItem>(view->items, layout, built, size);
    for (int32_t i = 0; items && i < view->itemCount; ++i) {
      const ThemeItem* item = Inside<ThemeItem>(items + i, layout, built, size);
      if (!item || item->kind == KindEmpty) continue;
      if (item->kind != KindValue) DrawIcon(painter, *item);
      DrawLabel(painter, *item);
    }
  }
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
  return picture;
}

}  // namespace host
