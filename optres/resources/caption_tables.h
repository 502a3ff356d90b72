// Caption tables: which control of a page gets which LanguageString text when
// the language library is loaded, in the order they are applied.
#pragma once
#include <iterator>
#include <span>

#include "vt/base.h"

struct CaptionPair {
  INT control;
  INT stringId;
};

inline constexpr CaptionPair kGeneralCaptions[] = {
    // control  string id
    {1001, 30110}, {1505, 30120}, {1004, 30130}, {504, 30140},  {1017, 30141}, {507, 30150}, {1516, 30160},
    {508, 30170},  {509, 30200},  {510, 30210},  {511, 30220},  {1044, 30180}, {1046, 30190},
};
static_assert(std::size(kGeneralCaptions) == 13);

inline constexpr CaptionPair kToolsCaptions[] = {
    {1002, 30310}, {1075, 30330}, {1004, 30315}, {1073, 30325}, {1074, 30350},
    {1086, 30360}, {1005, 30361}, {1007, 30362}, {1085, 30370}, {1072, 30340},
};
static_assert(std::size(kToolsCaptions) == 10);

inline constexpr CaptionPair kOmapCaptions[] = {
    {1024, 30410}, {1011, 30420}, {1012, 30430}, {1013, 30440}, {1015, 30450}, {1022, 30570},
    {1023, 30580}, {1068, 30460}, {1115, 30490}, {1116, 30500}, {1111, 30470}, {1069, 30480},
    {1114, 30510}, {1508, 30520}, {1513, 30530}, {1512, 30540}, {1030, 30550}, {1029, 30560},
};
static_assert(std::size(kOmapCaptions) == 18);

inline constexpr CaptionPair kOmapAppsCaptions[] = {
    {1006, 31010}, {1080, 31020}, {1081, 31030}, {1084, 31040}, {1082, 31050}, {1083, 31060},
};
static_assert(std::size(kOmapAppsCaptions) == 6);

inline constexpr CaptionPair kCallTimesCaptions[] = {
    {1005, 30610}, {1009, 30620}, {1007, 30630}, {1008, 30640}, {1006, 30650}, {1045, 30660},
    {3001, 30720}, {1047, 30670}, {1058, 30680}, {1056, 30690}, {1055, 30700}, {1057, 30710},
};
static_assert(std::size(kCallTimesCaptions) == 12);

inline constexpr CaptionPair kTrayLaunchCaptions[] = {
    {1092, 31209}, {1088, 31213}, {1089, 31215}, {1090, 31214}, {1094, 31212}, {1091, 31210}, {1095, 31211},
};
static_assert(std::size(kTrayLaunchCaptions) == 7);

// Every caption table: the caption ids a language file covers.
inline constexpr std::span<const CaptionPair> kCaptionTables[] = {
    kGeneralCaptions, kToolsCaptions, kOmapCaptions, kOmapAppsCaptions, kCallTimesCaptions, kTrayLaunchCaptions,
};
