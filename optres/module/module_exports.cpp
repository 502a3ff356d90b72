// What libVTOptRes.so gives the loader: its entry, its exports by ordinal and
// its resources. VtGetModuleDescriptor is the only symbol exported by name;
// every function is reached through its ordinal.
#include <iterator>

#include "module/module_state.h"
#include "options/host_interface.h"
#include "options/dialog.h"
#include "resources/page_templates.h"
#include "theme/row_layout.h"
#include "theme/theme_bitmaps.h"
#include "theme/theme_state.h"
#include "theme/xml_theme.h"
#include "vt/module.h"

namespace {

template <typename F>
FARPROC Export(F* function) {
  // Through void (*)(): the loader's FARPROC stands for every signature.
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// ordinal, function; in ordinal order.
const VtModuleExport kExports[] = {
    {241, Export(&SetHostState)},
    {242, Export(&SetHostCallbacks)},
    {243, Export(&OptionsDialogProc)},
    {250, Export(&ComposeOnBackground)},
    {252, Export(&LoadThemeBitmap)},
    {261, Export(&SetThemeResources)},
    {265, Export(&LoadTheme)},
    {266, Export(&ApplyRowViews)},
    {267, Export(&RebaseLayout)},
    {268, Export(&StackRows)},
    {269, Export(&CompactLayout)},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VtModuleDescriptor* VtGetModuleDescriptor() {
  static const VtModuleDescriptor descriptor = {&LibraryEntry, kExports, std::size(kExports),
                                                PageResources().data(), PageResources().size()};
  return &descriptor;
}
