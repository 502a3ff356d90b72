// Caption tables: which control of a page gets which LanguageString text when
// the language library is loaded, in the order they are applied.
#pragma once
#include <iterator>
#include <span>

#include "resources/call_times_controls.h"
#include "resources/general_controls.h"
#include "resources/omap_controls.h"
#include "resources/omap_apps_controls.h"
#include "resources/tools_controls.h"
#include "resources/tray_launch_controls.h"
#include "vt/base.h"

// Control ids are unique only within a page: 1004 takes text 30130 on the General page but 30315
// on Tools. A table must therefore be applied to its own page.
struct CaptionPair {
  INT control;
  INT stringId;
};

inline constexpr CaptionPair kGeneralCaptions[] = {
    // {control, string id}, in the order applied
    {GeneralId::ShowPlugin, 30110},
    {GeneralId::CpuSpeed, 30120},
    {GeneralId::BoldFont, 30130},
    {GeneralId::MobileOperator, 30140},
    {GeneralId::Broadcast, 30141},
    {GeneralId::CenterText, 30150},
    {GeneralId::MoreIndicators, 30160},
    {GeneralId::SmallFont, 30170},
    {GeneralId::PowerDrain, 30200},
    {GeneralId::Temperature, 30210},
    {GeneralId::Wifi, 30220},
    {GeneralId::RefreshSecondsLabel, 30180},
    {GeneralId::CpuRefreshLabel, 30190},
};
// The count checks make the build fail when a row is added or lost without the number being
// changed too.
static_assert(std::size(kGeneralCaptions) == 13);

inline constexpr CaptionPair kToolsCaptions[] = {
    {ToolsId::DeviceLockOnWakeUp, 30310},
    {ToolsId::BackLightFix, 30330},
    {ToolsId::LockIfDisplayOff, 30315},
    {ToolsId::ScreenSaver, 30325},
    {ToolsId::NoWifiProxy, 30350},
    {ToolsId::BackupFileLabel, 30360},
    {ToolsId::SaveBackup, 30361},
    {ToolsId::ImportBackup, 30362},
    {ToolsId::ThemeFileLabel, 30370},
    {ToolsId::TodayOnWakeUp, 30340},
};
static_assert(std::size(kToolsCaptions) == 10);

inline constexpr CaptionPair kOmapCaptions[] = {
    {OmapId::OriginalSpeedLabel, 30410},
    {OmapId::SetSpeedCheck, 30420},
    {OmapId::SetOnWakeUp, 30430},
    {OmapId::SetOnSoftReset, 30440},
    {OmapId::RememberLastSpeed, 30450},
    {OmapId::GetButton, 30570},
    {OmapId::SetButton, 30580},
    {OmapId::CpuScaler, 30460},
    {OmapId::AttackLabel, 30490},
    {OmapId::DecayLabel, 30500},
    {OmapId::MinimumSpeedLabel, 30470},
    {OmapId::Boost, 30480},
    {OmapId::StepWidthLabel, 30510},
    {OmapId::ThresholdLabel, 30520},
    {OmapId::LowerThresholdLabel, 30530},
    {OmapId::UpperThresholdLabel, 30540},
    {OmapId::Extended, 30550},
    {OmapId::DefaultValues, 30560},
};
static_assert(std::size(kOmapCaptions) == 18);

inline constexpr CaptionPair kOmapAppsCaptions[] = {
    {OmapAppsId::AppOverclocking, 31010},
    {OmapAppsId::TitleLabel, 31020},
    {OmapAppsId::SpeedLabel, 31030},
    {OmapAppsId::NewButton, 31040},
    {OmapAppsId::AddButton, 31050},
    {OmapAppsId::RemoveButton, 31060},
};
static_assert(std::size(kOmapAppsCaptions) == 6);

inline constexpr CaptionPair kCallTimesCaptions[] = {
    {CallTimesId::Outgoing, 30610},
    {CallTimesId::LogSelected, 30620},
    {CallTimesId::Sms, 30630},
    {CallTimesId::Incoming, 30640},
    {CallTimesId::ResetCounter, 30650},
    {CallTimesId::HourLabel, 30660},
    {CallTimesId::RoundCounter, 30720},
    {CallTimesId::DayLabel, 30670},
    {CallTimesId::ResetButton, 30680},
    {CallTimesId::AddButton, 30690},
    {CallTimesId::DeleteButton, 30700},
    {CallTimesId::NumbersLabel, 30710},
};
static_assert(std::size(kCallTimesCaptions) == 12);

inline constexpr CaptionPair kTrayLaunchCaptions[] = {
    {TrayLaunchId::TrayIcons, 31209},
    {TrayLaunchId::AddButton, 31213},
    {TrayLaunchId::DownButton, 31215},
    {TrayLaunchId::UpButton, 31214},
    {TrayLaunchId::DeleteButton, 31212},
    {TrayLaunchId::Active, 31210},
    {TrayLaunchId::BrowseButton, 31211},
};
static_assert(std::size(kTrayLaunchCaptions) == 7);

// Every caption table: the caption ids a language file covers.
inline constexpr std::span<const CaptionPair> kCaptionTables[] = {
    kGeneralCaptions, kToolsCaptions, kOmapCaptions, kOmapAppsCaptions, kCallTimesCaptions, kTrayLaunchCaptions,
};
