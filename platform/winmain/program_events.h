// The events a program's run prints, one JSON object per line on the
// device's event stream.
#pragma once
#include <string>

#include "vt/draw_log.h"
#include "vt/person.h"

namespace vt::winmain {

void EmitMessageBox(const MessageBoxRequest& request, int answer, bool queued);
void EmitDrawText(const DrawTextRecord& record);
// foreground, fullscreen and broadcast.
void EmitNotice(const DeviceNotice& notice);
void EmitSleep(DWORD milliseconds);
void EmitError(int line, const std::string& message);
void EmitExit(int code);

}  // namespace vt::winmain
