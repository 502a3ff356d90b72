// Controls of template 118, the "CallTimes" page (call_times_template.cpp).
#pragma once

namespace CallTimesId {
inline constexpr int Outgoing = 1005;
inline constexpr int LogSelected = 1009;
inline constexpr int Sms = 1007;
inline constexpr int Incoming = 1008;
inline constexpr int ResetCounter = 1006;
inline constexpr int ResetButton = 1058;
inline constexpr int HourLabel = 1045;
inline constexpr int HourList = 1040;
inline constexpr int DayLabel = 1047;
inline constexpr int DayList = 1043;
inline constexpr int RoundCounter = 3001;
inline constexpr int FirstRounding = 1059;
inline constexpr int RoundingSlash = 1050;
inline constexpr int SecondRounding = 1060;
inline constexpr int NumberEdit = 1054;
inline constexpr int AddButton = 1056;
inline constexpr int NumberList = 1053;
inline constexpr int DeleteButton = 1055;
inline constexpr int NumbersLabel = 1057;
}  // namespace CallTimesId
