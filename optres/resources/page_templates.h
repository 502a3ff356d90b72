// The dialog templates of the option pages, carried as RT_DIALOG resources of
// the library. Rectangles are in dialog units of the template's font.
#pragma once
#include <span>

#include "vt/module.h"
#include "vt/windows.h"

// Template identifiers, as the pages are named by the dialog frame.
inline constexpr WORD kGeneralTemplateId = 501;
inline constexpr WORD kToolsTemplateId = 2107;
inline constexpr WORD kOmapTemplateId = 2103;
inline constexpr WORD kOmapAppsTemplateId = 2105;
inline constexpr WORD kCallTimesTemplateId = 118;
inline constexpr WORD kTrayLaunchTemplateId = 2106;
inline constexpr WORD kAboutTemplateId = 2104;

extern const VtDialogTemplate kGeneralTemplate;
extern const VtDialogTemplate kToolsTemplate;
extern const VtDialogTemplate kOmapTemplate;
extern const VtDialogTemplate kOmapAppsTemplate;
extern const VtDialogTemplate kCallTimesTemplate;
extern const VtDialogTemplate kTrayLaunchTemplate;
extern const VtDialogTemplate kAboutTemplate;

// The module's resource table: the seven templates as RT_DIALOG (5).
std::span<const VtModuleResource> PageResources();

// The template of a page by identifier, or null.
const VtDialogTemplate* FindPageTemplate(WORD id);

// Style shorthands of the page templates.
inline constexpr DWORD kPageStyle = WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT;
inline constexpr DWORD kAutoCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
