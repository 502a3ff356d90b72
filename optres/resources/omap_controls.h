// Controls of template 2103, the "Omap" page (omap_template.cpp).
#pragma once

namespace OmapId {
inline constexpr int OriginalSpeedLabel = 1024;
inline constexpr int OriginalSpeed = 1021;
inline constexpr int OriginalRadio = 1074;
inline constexpr int GetButton = 1022;
inline constexpr int SetSpeedCheck = 1011;
inline constexpr int SetSpeed = 1014;
inline constexpr int SetRadio = 1076;
inline constexpr int SetButton = 1023;
inline constexpr int SetOnWakeUp = 1012;
inline constexpr int SetOnSoftReset = 1013;
inline constexpr int RememberLastSpeed = 1015;
inline constexpr int CpuScaler = 1068;
inline constexpr int AttackLabel = 1115;
inline constexpr int DecayLabel = 1116;
inline constexpr int MinimumSpeedLabel = 1111;
inline constexpr int MinimumSpeed = 1016;
inline constexpr int ScalerAttack = 1025;
inline constexpr int ScalerDecay = 1026;
inline constexpr int Boost = 1069;
inline constexpr int BoostSpeed = 1018;
inline constexpr int BoostAttack = 1027;
inline constexpr int BoostDecay = 1028;
inline constexpr int InSense = 1070;  // never shown, read or written
inline constexpr int Extended = 1030;
inline constexpr int DefaultValues = 1029;
inline constexpr int StepWidthLabel = 1114;
inline constexpr int StepWidth = 1020;
inline constexpr int LowerThresholdLabel = 1513;
inline constexpr int UpperThresholdLabel = 1512;
inline constexpr int ThresholdLabel = 1508;
inline constexpr int LowerThreshold = 1113;
inline constexpr int UpperThreshold = 1117;
}  // namespace OmapId
