// The theme file's keywords and the per-class defaults that fill in whatever a
// theme leaves out.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "theme/theme_layout.h"

// Turns the words of a theme into numeric codes and gives each class code a row of defaults.
// ClassCode's result indexes kClassDefaults, while TypeCode and ActionCode return a keyword's
// position in their arrays, so the order of rows and keywords has to follow the enums. The class
// lookup table is computed at compile time from the keyword column here: a new or renamed class
// whose slot is already taken stops the build.
struct ClassDefaults {
  // Null rows get no slot in the class lookup, so no text matches them. The lookup stores the
  // row's code in an int8_t and the keyword's length in a uint8_t, which limits the table to 128
  // rows and a keyword to 255 characters.
  const char* keyword;  // "class" value; null for codes that never come from a theme
  int32_t type;         // ItemKind code of the default "type"
  // UTF-16, unlike the keywords, and null in no row. Rows of an icon kind can hold "ERROR" too, as
  // sms_in does, so the kind alone does not promise an image.
  const char16_t* imageFile;
  // A COLORREF has red in its lowest byte: 0x326496 is red 0x96, green 0x64, blue 0x32.
  COLORREF transparent;
  int32_t labelLeft;
  int32_t labelWidth;
  uint32_t align;  // kDtLeft or kDtRight
  // Each row sets either this or boldFont, except the KindEmpty row, which sets neither.
  bool smallFont;
  bool boldFont;
  // Same numbering as kActionKeywords, so a code from ActionCode can take the place of this
  // default.
  int32_t tapAction;
  // Independent of tapAction: many rows have ActionNone for the tap and still ActionOpenOptions
  // here.
  int32_t holdAction;
};

// Indexed by ItemClass code. "ERROR" names no file that exists.
inline constexpr ClassDefaults kClassDefaults[kItemClassCount] = {
    // keyword                  type               image file            transp.   left width align    small  bold   ontap                    onhold
    {nullptr,                   KindIconValue,     u"ERROR",             0xFFFFFF, 0, 39,  kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"battery_ac_icons",        KindLeftIcon,      u"Icon_AC.bmp",       0x326496, 0, 39,  kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {nullptr,                   KindEmpty,         u"Icon_Battery.bmp",  0xFFFFFF, 0, 0,   kDtLeft,  false, false, ActionNone,              ActionNone},
    {"battery_meter",           KindBattery,       u"Battery_BG.bmp",    0xFFFFFF, 3, 35,  kDtLeft,  false, true,  ActionToggleBold,        ActionOpenOptions},
    {"mobile_operator_homezone",KindIconValue,     u"HomeIcon.bmp",      0x020202, 3, 66,  kDtLeft,  false, true,  ActionCommMgrApp,        ActionTerminateCommMgrApp},
    {"mobile_operator",         KindValue,         u"ERROR",             0xFFFFFF, 3, 66,  kDtLeft,  false, true,  ActionCommMgrApp,        ActionTerminateCommMgrApp},
    {"cell_broadcast_message",  KindValue,         u"ERROR",             0xFFFFFF, 3, 66,  kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"cpuspeed",                KindValue,         u"ERROR",             0xFFFFFF, 2, 56,  kDtRight, false, true,  ActionToggleCpuSpeed,    ActionToggleCpuWakeup},
    {"memory_program",          KindIconValue,     u"MemProg.bmp",       0xFFFFFF, 3, 39,  kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"memory_data",             KindIconValue,     u"MemData.bmp",       0xFFFFFF, 3, 39,  kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"memory_sdcard",           KindIconValue,     u"sdcard.bmp",        0xFFFFFF, 3, 39,  kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"temperature",             KindIconValue,     u"temperature.bmp",   0xFFFFFF, 5, 39,  kDtLeft,  true,  false, ActionToggleTemperature, ActionOpenOptions},
    {"powerdrain",              KindValue,         u"ERROR",             0xFFFFFF, 2, 37,  kDtRight, true,  false, ActionTogglePowerMode,   ActionOpenOptions},
    {"phone_signal",            KindIconValue,     u"phone_signal.bmp",  0xFFFFFF, 3, 34,  kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"calltimes_out_sms",       KindLeftIconValue, u"Calls_Out.bmp",     0xFFFFFF, 0, 174, kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"calltimes_in_sms",        KindLeftIconValue, u"Calls_In.bmp",      0xFFFFFF, 0, 174, kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"calltimes_inout_sms",     KindLeftIconValue, u"Calls_InOut.bmp",   0xFFFFFF, 0, 174, kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"cpu_utilization",         KindCpuUtil,       u"cpu.bmp",           0x010101, 3, 35,  kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"calltimes_out",           KindLeftIconValue, u"Calls_Out.bmp",     0xFFFFFF, 0, 174, kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"calltimes_in",            KindLeftIconValue, u"Calls_In.bmp",      0xFFFFFF, 0, 174, kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"calltimes_inout",         KindLeftIconValue, u"Calls_InOut.bmp",   0xFFFFFF, 0, 174, kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"sms_out",                 KindIconValue,     u"ERROR",             0xFFFFFF, 0, 39,  kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"sms_in",                  KindIconValue,     u"ERROR",             0xFFFFFF, 0, 39,  kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"sms_inout",               KindIconValue,     u"ERROR",             0xFFFFFF, 0, 39,  kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"wifi_state",              KindValue,         u"ERROR",             0xFFFFFF, 0, 220, kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
    {"wifi_networks",           KindValue,         u"ERROR",             0xFFFFFF, 0, 220, kDtLeft,  true,  false, ActionNone,              ActionOpenOptions},
};

// "type" keywords by ItemKind code; index 0 has none.
inline constexpr const char* kTypeKeywords[] = {nullptr,       "lefticon",    "lefticonvalue", "iconvalue",
                                                "iconbattery", "iconcpuutil", "value"};

// "ontap"/"onhold" keywords by ItemAction code; index 0 has none.
inline constexpr const char* kActionKeywords[] = {nullptr,           "ToggleBold",        "CommMgrApp",
                                                  "ToggleCpuSpeed",  "ToggleTemperature", "TogglePowerMode",
                                                  "ToggleNextRow",   "OpenOptions",       "ToggleCpuWakeup",
                                                  "TerminateCommMgrApp"};

// A label keyword and the DrawText bits it gives.
struct FormatKeyword {
  const char* keyword;
  uint32_t format;
};
// "align", "valign" and "format" of a label; any other text gives the default
// (the class's alignment, middle, a single line).
inline constexpr FormatKeyword kAlignKeywords[] = {{"left", kDtLeft}, {"right", kDtRight}, {"center", kDtCenter}};
inline constexpr FormatKeyword kVAlignKeywords[] = {{"top", kDtTop}, {"bottom", kDtBottom}, {"middle", kDtVCenter}};
inline constexpr FormatKeyword kFormatKeywords[] = {{"wordbreak", kDtWordBreak}};

// Keywords match without regard to (ASCII) letter case.
bool KeywordEquals(std::string_view text, std::string_view keyword);
// The code of text in a keyword table, or 0 when it names none.
int32_t KeywordCode(std::string_view text, const char* const* keywords, int32_t count);
int32_t ClassCode(std::string_view text);
int32_t TypeCode(std::string_view text);
int32_t ActionCode(std::string_view text);
// The bits of the keyword text names in the table, or fallback when it names none.
uint32_t FormatCode(std::string_view text, std::span<const FormatKeyword> keywords, uint32_t fallback);
