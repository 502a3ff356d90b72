#include "theme/default_theme.h"

#include <cstring>
#include <iterator>

#include "theme/display_scale.h"
#include "theme/theme_bitmaps.h"
#include "theme/theme_state.h"
#include "vt/windows.h"

namespace {

// Views of one row cover the same strip, such as 16 to 32 for the three of row 1; the row's
// currentView picks one by index.
struct DefaultView {
  int32_t row, top, height, itemCount;
};

// One view per line, in block order.
constexpr DefaultView kViews[] = {
    // row top height items
    {0, 0, 16, 4},
    {1, 16, 16, 2}, {1, 16, 16, 2}, {1, 16, 16, 2},
    {2, 32, 16, 4}, {2, 32, 16, 4},
};
// Deals the lines of kViews to rows: row 0 takes view 0, row 1 views 1 to 3, row 2 views 4 and 5.
// The counts must add up to the lines of kViews, and changing one shifts the views of every later
// row.
constexpr int32_t kRowViewCounts[] = {1, 3, 2};

// What an icon's outcome changes in its item.
enum class IconRule {
  None,         // no icon
  AcSlot,       // into acIconSlot; the item exists only when the icon loads and fits
  LeftIcon,     // into the item; the item exists only when the icon loads and fits
  HomeSlot,     // into homeIconSlot; the item is a value text in any case
  Own,          // into the item; kind, class, actions and label in any case
};

struct DefaultItem {
  int32_t kind, itemClass, tapAction, holdAction;
  IconRule rule;
  const char16_t* file;
  int32_t iconLeft, iconTop;
  COLORREF transparent;
  int32_t labelLeft, labelTop, labelRight, labelBottom;
  uint32_t textFormat;
};

// DrawText centres vertically only for single-line text, so the two flags go together.
constexpr uint32_t kLeftLine = kDtSingleLine | kDtVCenter | kDtLeft;    // 0x24
constexpr uint32_t kRightLine = kDtSingleLine | kDtVCenter | kDtRight;  // 0x26

// Items in block order (row.view.item as the comments say).
constexpr DefaultItem kItems[] = {
    // kind               class                         tap                      hold                       rule                file                  left top  transparent  label l, t, r, b, format
    /*0.0.0*/ {KindLeftIcon,  ClassBatteryAcIcons,         ActionToggleNextRow,     ActionOpenOptions,         IconRule::AcSlot,   u"Icon_AC.bmp",        5,   2,  0x326496, 0,   0,  0,   0,  0},
    /*0.0.1*/ {KindBattery,   ClassBatteryMeter,           ActionToggleBold,        ActionNone,                IconRule::Own,      u"Battery_BG.bmp",     28,  4,  0xFFFFFF, 66,  0,  101, 16, kLeftLine},
    /*0.0.2*/ {KindValue,     ClassMobileOperatorHomezone, ActionCommMgrApp,        ActionTerminateCommMgrApp, IconRule::HomeSlot, u"HomeIcon.bmp",       101, 3,  0x020202, 101, 0,  181, 16, kLeftLine},
    /*0.0.3*/ {KindValue,     ClassCpuSpeed,               ActionToggleCpuSpeed,    ActionToggleCpuWakeup,     IconRule::None,     nullptr,               0,   0,  0,        182, 0,  238, 16, kRightLine},
    /*1.0.0*/ {KindLeftIcon,  ClassCallTimesOutSms,        ActionToggleNextRow,     ActionNone,                IconRule::LeftIcon, u"Calls_Out.bmp",      5,   19, 0xFFFFFF, 0,   0,  0,   0,  0},
    /*1.0.1*/ {KindValue,     ClassCallTimesOutSms,        ActionNone,              ActionNone,                IconRule::None,     nullptr,               0,   0,  0,        28,  16, 240, 32, kLeftLine},
    /*1.1.0*/ {KindLeftIcon,  ClassCallTimesInSms,         ActionToggleNextRow,     ActionNone,                IconRule::LeftIcon, u"Calls_In.bmp",       7,   18, 0xFFFFFF, 0,   0,  0,   0,  0},
    /*1.1.1*/ {KindValue,     ClassCallTimesInSms,         ActionNone,              ActionNone,                IconRule::None,     nullptr,               0,   0,  0,        28,  16, 240, 32, kLeftLine},
    /*1.2.0*/ {KindLeftIcon,  ClassCallTimesInOutSms,      ActionToggleNextRow,     ActionNone,                IconRule::LeftIcon, u"Calls_InOut.bmp",    5,   18, 0xFFFFFF, 0,   0,  0,   0,  0},
    /*1.2.1*/ {KindValue,     ClassCallTimesInOutSms,      ActionNone,              ActionNone,                IconRule::None,     nullptr,               0,   0,  0,        28,  16, 240, 32, kLeftLine},
    /*2.0.0*/ {KindCpuUtil,   ClassCpuUtilization,         ActionNone,              ActionNone,                IconRule::Own,      u"cpu.bmp",            28,  34, 0x010101, 41,  32, 75,  48, kLeftLine},
    /*2.0.1*/ {KindIconValue, ClassMemoryProgram,          ActionNone,              ActionNone,                IconRule::Own,      u"MemProg.bmp",        78,  35, 0xFFFFFF, 93,  32, 132, 48, kLeftLine},
    /*2.0.2*/ {KindIconValue, ClassTemperature,            ActionToggleTemperature, ActionNone,                IconRule::Own,      u"temperature.bmp",    133, 35, 0xFFFFFF, 144, 32, 180, 48, kLeftLine},
    /*2.0.3*/ {KindValue,     ClassPowerDrain,             ActionTogglePowerMode,   ActionNone,                IconRule::None,     nullptr,               0,   0,  0,        181, 32, 238, 48, kRightLine},
    /*2.1.0*/ {KindIconValue, ClassPhoneSignal,            ActionNone,              ActionNone,                IconRule::Own,      u"phone_signal.bmp",   28,  34, 0xFFFFFF, 41,  32, 75,  48, kLeftLine},
    /*2.1.1*/ {KindIconValue, ClassMemoryData,             ActionNone,              ActionNone,                IconRule::Own,      u"MemData.bmp",        78,  35, 0xFFFFFF, 93,  32, 132, 48, kLeftLine},
    /*2.1.2*/ {KindIconValue, ClassMemorySdCard,           ActionNone,              ActionNone,                IconRule::Own,      u"sdcard.bmp",         133, 35, 0xFFFFFF, 145, 32, 180, 48, kLeftLine},
    /*2.1.3*/ {KindValue,     ClassPowerDrain,             ActionTogglePowerMode,   ActionNone,                IconRule::None,     nullptr,               0,   0,  0,        181, 32, 238, 48, kRightLine},
};

constexpr int32_t kRowCount = static_cast<int32_t>(std::size(kRowViewCounts));
constexpr int32_t kViewCount = static_cast<int32_t>(std::size(kViews));
constexpr int32_t kItemCount = static_cast<int32_t>(std::size(kItems));
// Three rows, six views and eighteen items must fill the allocation exactly. A new table line
// breaks the build until kDefaultThemeBytes follows; rows and views hold pointers, so pointer size
// counts too.
static_assert(LayoutBytesFor(kRowCount, kViewCount, kItemCount) == kDefaultThemeBytes);

// Takes the size of the fitted bitmap in screen pixels, so the limits grow with the scale: 16 by
// 16 at scale 1, 32 by 32 at scale 2, with 33 or 66 wide for the battery background.
bool IconFits(const char16_t* file, int32_t width, int32_t height) {
  // 15 is the 14 characters of the name plus its terminator, so a longer name with the same start
  // does not match.
  const bool wideBattery = std::char_traits<char16_t>::compare(file, u"Battery_BG.bmp", 15) == 0;
  return height <= 16 * DisplayScale.scaleY && width <= (wideBattery ? 33 : 16) * DisplayScale.scaleX;
}

// Without this call the icon size stays 0 by 0, even if a bitmap was loaded.
void WriteIcon(ThemeItem& item, const DefaultItem& entry, int32_t width, int32_t height) {
  item.iconLeft = entry.iconLeft;
  item.iconTop = entry.iconTop;
  item.iconWidth = width;
  item.iconHeight = height;
  item.transparentColor = entry.transparent;
}

void WriteIdentity(ThemeItem& item, const DefaultItem& entry) {
  item.kind = entry.kind;
  item.itemClass = entry.itemClass;
  item.tapAction = entry.tapAction;
  item.holdAction = entry.holdAction;
}

void WriteLabel(ThemeItem& item, const DefaultItem& entry) {
  item.labelLeft = entry.labelLeft;
  item.labelTop = entry.labelTop;
  item.labelRight = entry.labelRight;
  item.labelBottom = entry.labelBottom;
  item.textFormat = entry.textFormat;
}

void FillItem(ThemeItem& item, const DefaultItem& entry) {
  int32_t width = 0, height = 0;
  const ThemeResources& slots = gThemeResources;
  switch (entry.rule) {
    case IconRule::None:
      WriteIdentity(item, entry);
      WriteLabel(item, entry);
      break;
    case IconRule::AcSlot: {
      const bool loaded = LoadThemeFolderBitmap(slots.acIconSlot, entry.file, 0, &width, &height);
      int32_t batteryWidth = 0, batteryHeight = 0;
      LoadThemeFolderBitmap(slots.batteryIconSlot, u"Icon_Battery.bmp", 0, &batteryWidth, &batteryHeight);
      if (loaded) {
        item.flags = FlagSharedBitmap;
        item.bitmap = reinterpret_cast<HBITMAP>(slots.acIconSlot);
        if (IconFits(entry.file, width, height)) {
          WriteIdentity(item, entry);
          WriteIcon(item, entry, width, height);
        }
      }
      break;
    }
    case IconRule::LeftIcon:
      if (LoadThemeFolderBitmap(&item.bitmap, entry.file, 0, &width, &height) && IconFits(entry.file, width, height)) {
        item.kind = entry.kind;
        item.itemClass = entry.itemClass;
        item.tapAction = entry.tapAction;
        WriteIcon(item, entry, width, height);
      }
      break;
    case IconRule::HomeSlot:
      WriteIdentity(item, entry);
      WriteLabel(item, entry);
      if (LoadThemeFolderBitmap(slots.homeIconSlot, entry.file, 0, &width, &height) &&
          IconFits(entry.file, width, height)) {
        item.flags = FlagSharedBitmap;
        item.bitmap = reinterpret_cast<HBITMAP>(slots.homeIconSlot);
        WriteIcon(item, entry, width, height);
      }
      break;
    case IconRule::Own:
      WriteIdentity(item, entry);
      WriteLabel(item, entry);
      if (LoadThemeFolderBitmap(&item.bitmap, entry.file, 0, &width, &height) && IconFits(entry.file, width, height))
        WriteIcon(item, entry, width, height);
      break;
  }
}

}  // namespace

ThemeLayout* BuildDefaultTheme() {
  auto* layout = static_cast<ThemeLayout*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, kDefaultThemeBytes));
  if (!layout) return nullptr;
  std::memset(layout, 0, kDefaultThemeBytes);
  LayoutBlockSize = kDefaultThemeBytes;
  // Folder and image set must be in place before FillItem runs, because its loads build their
  // paths from them, for example \Windows\Vantalo\default\cpu.bmp.
  SetStateText(ThemeFolder, kThemeFolderChars, u"\\Windows\\Vantalo", 16);
  SetStateText(ThemeImageSource, kThemeImageSourceChars, u"default", 7);

  layout->rowCount = kRowCount;
  layout->reserved = 240;
  ThemeRow* rows = LayoutRows(layout);
  // Views follow the last row and items the last view without gaps, the order RebaseLayout relies
  // on when it recomputes the pointers of a copy.
  ThemeView* views = reinterpret_cast<ThemeView*>(rows + kRowCount);
  ThemeItem* items = reinterpret_cast<ThemeItem*>(views + kViewCount);
  ThemeView* viewCursor = views;
  for (int32_t r = 0; r < kRowCount; ++r) {
    rows[r] = {1, 0, kRowViewCounts[r], 0, viewCursor};
    viewCursor += kRowViewCounts[r];
  }
  ThemeItem* itemCursor = items;
  for (int32_t v = 0; v < kViewCount; ++v) {
    const DefaultView& view = kViews[v];
    views[v] = {view.itemCount, view.top, view.height, view.top + view.height, itemCursor};
    // The six views start at items 0, 4, 6, 8, 10 and 14 and end at 18, so the item counts in
    // kViews must add up to kItemCount.
    itemCursor += view.itemCount;
  }
  for (int32_t i = 0; i < kItemCount; ++i) FillItem(items[i], kItems[i]);
  // At scale 2 the battery label from 66 to 101 becomes 132 to 202. Before FillItem there would be
  // only zeros to multiply.
  if (!DisplayScale.isLowResolution) ScaleLayout(layout);
  return layout;
}
