// Controls of template 2107, the "Tools" page (tools_template.cpp).
#pragma once

namespace ToolsId {
inline constexpr int DeviceLockOnWakeUp = 1002;
inline constexpr int LockIfDisplayOff = 1004;
inline constexpr int BackLightList = 1067;
inline constexpr int BackLightFix = 1075;
inline constexpr int ScreenSaver = 1073;
inline constexpr int TodayOnWakeUp = 1072;
inline constexpr int NoWifiProxy = 1074;
inline constexpr int BackupFileLabel = 1086;
inline constexpr int BackupFile = 1006;
inline constexpr int SaveBackup = 1005;
inline constexpr int ImportBackup = 1007;
inline constexpr int ThemeFileLabel = 1085;
inline constexpr int ThemeFile = 1003;
inline constexpr int BrowseTheme = 1001;
}  // namespace ToolsId
