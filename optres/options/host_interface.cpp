/*
 * Keeps what the host registers and the dialog state that the option pages share through gDialog.
 * Each registration tests all its arguments before storing any, so a rejected call leaves the
 * earlier set whole. Both must succeed before the dialog opens, since pages use the pointers
 * unchecked.
 */
#include "options/host_interface.h"

HostState gHostState{};
HostCallbacks gHostCallbacks{};
OptionsDialogState gDialog{};

INT SetHostState(HMODULE* languageLibrary, INT* omapPresent, INT* generalShift, INT* optionsWritten,
                 INT* importDone, INT* closeClear6, INT* closeClear7, WCHAR* reservedText, INT* dialogOpen) {
  if (!languageLibrary || !omapPresent || !generalShift || !optionsWritten || !importDone || !closeClear6 ||
      !closeClear7 || !reservedText || !dialogOpen)
    return 0;
  // The order must follow HostState: seven of the nine members are INT*, so a swapped pair would
  // still compile.
  gHostState = {languageLibrary, omapPresent, generalShift, optionsWritten, importDone,
                closeClear6,     closeClear7, reservedText, dialogOpen};
  // Registering again therefore turns saving back on after an import has switched it off.
  gDialog.saveOnClose = 1;
  return 1;
}

INT SetHostCallbacks(ReadOptionsWordProc readOptionsWord, WriteOptionsWordProc writeOptionsWord,
                     NotifyOptionsOpeningProc notifyOptionsOpening, LanguageStringProc languageString,
                     ScreenSaverAvailableProc screenSaverAvailable, IsOmapProcessorProc isOmapProcessor,
                     ClockCodeToIndexProc clockCodeToIndex, ReadOriginalSpeedProc readOriginalSpeed,
                     SpeedToIndexProc speedToIndex, CurrentSpeedProc currentSpeed,
                     SetProcessorSpeedProc setProcessorSpeed, ReservedHostProc reserved12) {
  if (!readOptionsWord || !writeOptionsWord || !notifyOptionsOpening || !languageString ||
      !screenSaverAvailable || !isOmapProcessor || !clockCodeToIndex || !readOriginalSpeed || !speedToIndex ||
      !currentSpeed || !setProcessorSpeed || !reserved12)
    return 0;
  // ClockCodeToIndex, SpeedToIndex and CurrentSpeed share one signature, so the compiler cannot
  // catch a mix-up among them.
  gHostCallbacks = {readOptionsWord, writeOptionsWord,  notifyOptionsOpening, languageString,
                    screenSaverAvailable, isOmapProcessor, clockCodeToIndex, readOriginalSpeed,
                    speedToIndex,    currentSpeed,      setProcessorSpeed,    reserved12};
  return 1;
}
