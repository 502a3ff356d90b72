// Controls of template 501, the "General" page (general_template.cpp).
#pragma once

namespace GeneralId {
inline constexpr int ShowPlugin = 1001;
inline constexpr int HomeZone = 505;
inline constexpr int BoldFont = 1004;
inline constexpr int CpuSpeed = 1505;
inline constexpr int MobileOperator = 504;
inline constexpr int Broadcast = 1017;
inline constexpr int CenterText = 507;
inline constexpr int OnTapLabel = 1038;
inline constexpr int OnTapProgram = 1037;
inline constexpr int MoreIndicators = 1516;
inline constexpr int SmallFont = 508;
inline constexpr int PowerDrain = 509;
inline constexpr int Temperature = 510;
inline constexpr int RefreshSeconds = 1039;
inline constexpr int RefreshSecondsLabel = 1044;
inline constexpr int CpuRefresh = 1112;
inline constexpr int CpuRefreshLabel = 1046;
inline constexpr int Wifi = 511;
}  // namespace GeneralId
