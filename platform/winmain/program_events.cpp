/*
 * Turns what happens in a program's run into JSON objects and passes them to EmitEvent as text.
 * The public functions build an ordered_json, whose keys keep the order written here, and hand it
 * to Emit, which dumps it without indentation so that an event stays on one line. Strings in the
 * JSON must be UTF-8, so UTF-16 text goes through ToUtf8 first. Nothing is kept between calls.
 */
#include "program_events.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "vt/device.h"

namespace vt::winmain {
namespace {

using Json = nlohmann::ordered_json;

// Pads to eight digits, so 5 becomes "0x00000005"; these ten characters and the NUL fit in text.
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
  return text;
}

// Ids not listed fall back to "ok", so the event has a word for whatever answer arrives.
const char* AnswerWord(int answer) {
  switch (answer) {
    case IDOK: return "ok";
    case IDCANCEL: return "cancel";
    case IDABORT: return "abort";
    case IDRETRY: return "retry";
    case IDIGNORE: return "ignore";
    case IDYES: return "yes";
    case IDNO: return "no";
    default: return "ok";
  }
}

// Texts come from the program and may hold lone surrogates: replaced, never thrown on.
void Emit(const Json& event) { EmitEvent(event.dump(-1, ' ', false, Json::error_handler_t::replace)); }

}  // namespace

// A program's message box has no dialog or page behind it: the owner is the
// class of the owning window, or null when the box has none.
void EmitMessageBox(const MessageBoxRequest& request, int answer, bool queued) {
  // Stays null as well when GetClassNameW fails, which it reports by returning 0.
  Json owner = nullptr;
  if (request.owner) {
    WCHAR name[256] = {};
    if (GetClassNameW(request.owner, name, 256) > 0) owner = ToUtf8(name);
  }
  Emit(Json{{"event", "message-box"},
            {"owner", owner},
            {"text", ToUtf8(request.text)},
            {"caption", ToUtf8(request.caption)},
            {"buttons", ButtonsName(request.type)},
            {"topmost", (request.type & MB_TOPMOST) != 0},
            {"answer", AnswerWord(answer)},
            {"queued", queued}});
}

void EmitDrawText(const DrawTextRecord& record) {
  Emit(Json{{"event", "draw-text"},
            {"text", ToUtf8(record.text)},
            {"top", record.rect.top},
            {"height", record.fontHeight},
            {"weight", record.fontWeight},
            {"format", record.format}});
}

// Has no default case: a notice of another kind prints nothing.
void EmitNotice(const DeviceNotice& notice) {
  switch (notice.kind) {
    case DeviceNotice::Kind::foreground: Emit(Json{{"event", "foreground"}}); break;
    case DeviceNotice::Kind::fullscreen: Emit(Json{{"event", "fullscreen"}, {"flags", Hex(notice.flags)}}); break;
    case DeviceNotice::Kind::broadcast:
      Emit(Json{{"event", "broadcast"}, {"message", Hex(notice.message)}, {"wparam", Hex(notice.wParam)}});
      break;
  }
}

void EmitSleep(DWORD milliseconds) { Emit(Json{{"event", "sleep"}, {"ms", milliseconds}}); }

void EmitError(int line, const std::string& message) {
  Emit(Json{{"event", "error"}, {"line", line}, {"message", message}});
}

void EmitExit(int code) { Emit(Json{{"event", "exit"}, {"code", code}}); }

}  // namespace vt::winmain
