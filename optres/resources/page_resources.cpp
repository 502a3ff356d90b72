/*
 * Gathers the page templates in one static table, which is handed out whole as the module's
 * resources or searched by identifier for a single page.
 */
#include "resources/page_templates.h"

namespace {

constexpr WORD kRtDialog = 5;

// Each size is that of the template descriptor, not of the item array it refers to.
const VtModuleResource kResources[] = {
    // type       id                     template
    {kRtDialog, kGeneralTemplateId, &kGeneralTemplate, sizeof(VtDialogTemplate)},
    {kRtDialog, kToolsTemplateId, &kToolsTemplate, sizeof(VtDialogTemplate)},
    {kRtDialog, kOmapTemplateId, &kOmapTemplate, sizeof(VtDialogTemplate)},
    {kRtDialog, kOmapAppsTemplateId, &kOmapAppsTemplate, sizeof(VtDialogTemplate)},
    {kRtDialog, kCallTimesTemplateId, &kCallTimesTemplate, sizeof(VtDialogTemplate)},
    {kRtDialog, kTrayLaunchTemplateId, &kTrayLaunchTemplate, sizeof(VtDialogTemplate)},
    {kRtDialog, kAboutTemplateId, &kAboutTemplate, sizeof(VtDialogTemplate)},
};

}  // namespace

std::span<const VtModuleResource> PageResources() { return kResources; }

// Every row points to a VtDialogTemplate, which makes the cast valid; a row of another kind would
// break it. The result is static and must not be freed.
const VtDialogTemplate* FindPageTemplate(WORD id) {
  for (const VtModuleResource& resource : kResources)
    if (resource.id == id) return static_cast<const VtDialogTemplate*>(resource.data);
  return nullptr;
}
