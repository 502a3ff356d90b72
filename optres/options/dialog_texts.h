// Every text of the options dialog and its pages that goes through
// LanguageString with a built-in text: tab titles, the header word, messages
// and file-browser titles. Together with the caption tables
// (resources/caption_tables.h), whose texts have no built-in form, these are
// all the ids a language file is asked for.
//
// Code takes a text through TextOf(id), so a text that is not listed here
// does not build. A built-in text holding a conversion (%s, %d) is used as a
// format, and a translation of it is taken only with the same conversions
// (LanguageFormat). Some ids have more than one built-in text, one for each
// place that shows it; a translation serves them all.
#pragma once
#include "vt/base.h"

struct DialogText {
  INT id;
  LPCWSTR builtIn;
};

inline constexpr DialogText kDialogTexts[] = {
    // id    built-in text
    // The frame: header word, tab titles ("Omap" is not translated) and its messages.
    {30001, u"Today"},
    {30010, u"General"},
    {30020, u"Tools"},
    {30030, u"CallTimes"},
    {30040, u"About"},
    {31070, u"Omap Apps"},
    {31208, u"TrayLaunch"},
    {60010, u"Fatal error: Failed to read Flags from Registry !!"},
    {60060, u"Failed to save options !"},
    {60050, u"Failed to save free numbers !"},
    {60026, u"CpuScaler will not work properly on this device!"},
    // "Tools": the backup file and the theme file.
    {55000, u"No path given! Do you want to select one with file-browser?"},
    {55001, u"Выберите файл для импорта (xml):"},
    {55002, u"Выберите файл для замены (xml):"},
    {55003, u"Вы точно хотите сохранить (перезаписать) настройки в   \n\n%s ?"},
    {55004, u"Конфигурация успешно сохранена в   \n\n%s"},
    {55005, u"Ошибка сохранения настроек в   \n\n%s !"},
    {55006, u"Конфигурация успешно импортирована! Пожалуйста, закройте опции для перезагрузки настроек!"},
    {55007, u"Failed to import from configuration file, at least one action failed!"},
    {55010, u"Выберите файл темы (xml):"},
    // "Omap".
    {60024, u"Overclocked value must not be lower than original cpuspeed! CpuScaler will be disabled with this setting !"},
    {60020, u"Min. value must be lower than original cpuspeed! CpuScaler will be disabled with this setting !"},
    {60022, u"Boost value should be higher than overclocked cpuspeed! Boost will have no effect with this settings !"},
    {60510, u"cpuspeed set to %d MHz"},
    {60520, u"Do you really want to set default values?"},
    {58001, u"Невозможно сохр-ть частоту в реестре!"},
    {60030, u"Failed to set parameters for CpuScaler in registry !"},    // AutoScaleSet
    {60030, u"Failed to set parameters 0 for CpuScaler in registry !"},  // AutoScaleSet0
    // "Omap Apps".
    {60150, u"No App Title to add / update!"},
    {60130, u"Missing CpuSpeed for App!"},
    {60140, u"App Title is already available!"},
    {60160, u"No App selected for deletion!"},
    {60170, u"App Title is too long!"},
    {60180, u"App Title must not contain ';'!"},  // ";" separates the records
    {60040, u"Failed to save application based cpuspeeds !"},
    {60041, u"%d application(s) did not fit and were not saved !"},
    // "CallTimes".
    {60120, u"Do you really want to set all counter to 0?"},
    {60122, u"Все счётчики сброшены в 0"},
    {60100, u"Невозможно прочитать номер для добавления!!!"},
    {60110, u"Не выбран номер для удаления!"},
    // "TrayLaunch".
    {55020, u"Выберите приложение:"},
    {60150, u"No path to a program to add / update!"},
    {60152, u"The path is too long for a launcher (at most %d characters)!"},
    {58002, u"Неверный путь"},
    {60140, u"Это уже доступно!"},
    {58003, u"Вы точно хотите обновить выбранное (добавить новый ключ)?"},
    {60160, u"Программа не выбрана"},
    {58004, u"Программа не выбрана"},
    {60040, u"Невозможно сохр-ть настройки иконок!"},
    {60042, u"%d launchers did not fit and were not saved!"},
};

// The text of id, or with several built-in texts for it the one at `place`
// (0 for the first listed). A text missing here fails the build.
consteval const DialogText& TextOf(INT id, int place = 0) {
  for (const DialogText& text : kDialogTexts)
    if (text.id == id && place-- == 0) return text;
  throw "no such text in kDialogTexts";
}
