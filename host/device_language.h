// The device's language module, \Windows\VTLanguage.dll, as `vantalo init
// --language` installs it: a language file of this machine, or one of the
// repository's data/languages by name (english, german).
#pragma once
#include <filesystem>
#include <string>

namespace host {

// Reads the language file that `given` names: a path, else the name of a file
// of languagesFolder without its ".txt". False with a one-line error when it
// is missing, too large or holds no text.
bool ReadLanguageFile(const std::string& given, const std::filesystem::path& languagesFolder, std::string& bytes,
                      std::string& error);

// The names of the language files of languagesFolder, "english, german".
std::string LanguageNames(const std::filesystem::path& languagesFolder);

// Puts bytes in place as the attached device's language module, replacing
// the one there in one step.
bool InstallLanguageModule(const std::string& bytes, std::string& error);

}  // namespace host
