// Controls of template 2106, the "TrayLaunch" page (tray_launch_template.cpp).
#pragma once

namespace TrayLaunchId {
inline constexpr int TrayIcons = 1092;
inline constexpr int Active = 1091;
inline constexpr int Path = 1087;
inline constexpr int BrowseButton = 1095;
inline constexpr int AddButton = 1088;
inline constexpr int DeleteButton = 1094;
inline constexpr int UpButton = 1090;
inline constexpr int DownButton = 1089;
inline constexpr int Entries = 1093;
}  // namespace TrayLaunchId
