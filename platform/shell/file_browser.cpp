// The extended file-open dialog, answered by the person's side. Activation
// moves as for a message box, so that an owner that closes on losing
// activation sees the same messages as behind one.
#include <string>

#include "vt/kernel.h"
#include "vt/person.h"
#include "vt/shell_files.h"
#include "user/window_manager.h"

namespace {

std::u16string TextOrEmpty(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

// Offsets of the file name and of its extension (0 when it has none), as the
// dialog reports them with the path.
void SetOffsets(OPENFILENAMEEX& ofn, const std::u16string& path) {
  size_t slash = path.find_last_of(u'\\');
  size_t name = slash == std::u16string::npos ? 0 : slash + 1;
  size_t dot = path.find_last_of(u'.');
  ofn.nFileOffset = static_cast<WORD>(name);
  ofn.nFileExtension = static_cast<WORD>(dot != std::u16string::npos && dot >= name ? dot + 1 : 0);
}

}  // namespace

extern "C" {

BOOL GetOpenFileNameEx(LPOPENFILENAMEEX ofn) {
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEEX) || !ofn->lpstrFile || ofn->nMaxFile == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  vt::FileBrowserRequest request{ofn->hwndOwner, TextOrEmpty(ofn->lpstrTitle), TextOrEmpty(ofn->lpstrInitialDir)};
  vt::wm::PopupActivation popup = vt::wm::BeginPopup(ofn->hwndOwner);
  std::optional<std::u16string> chosen = vt::AnswerFileBrowser(request);
  vt::wm::EndPopup(popup);
  if (!chosen || chosen->empty() || chosen->size() >= ofn->nMaxFile) return FALSE;
  chosen->copy(ofn->lpstrFile, chosen->size());
  ofn->lpstrFile[chosen->size()] = 0;
  SetOffsets(*ofn, *chosen);
  return TRUE;
}

}  // extern "C"
