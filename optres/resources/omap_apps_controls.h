// Controls of template 2105, the "Omap Apps" page (omap_apps_template.cpp).
#pragma once

namespace OmapAppsId {
inline constexpr int AppOverclocking = 1006;
inline constexpr int TitleLabel = 1080;
inline constexpr int SpeedLabel = 1081;
inline constexpr int Title = 1057;
inline constexpr int Speed = 1079;
inline constexpr int NewButton = 1084;
inline constexpr int AddButton = 1082;
inline constexpr int RemoveButton = 1083;
inline constexpr int Entries = 1054;
}  // namespace OmapAppsId
