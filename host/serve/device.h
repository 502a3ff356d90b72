// The device side of `vantalo serve`: one process per device kind, attached
// to the device, that plays the host plug-in (the theme, the options dialog)
// and the person (taps, keys) on its UI thread, as `vantalo options` does.
//
// It reads one JSON request a line on stdin, {"id": N, "op": ..., ...}, hands
// each to the UI thread, where they run one at a time, and writes on stdout
// one line per answer, {"reply": N, "ok": true|false, ...}, among the events
// of the device ({"event": ...}, as `vantalo options` prints them). An answer
// with "png": SIZE is followed by SIZE bytes of a PNG image. The first line
// is {"reply": 0, ...} with the device's kind, once the theme is loaded.
// A request that opens a message box or a file browser is answered as soon
// as the popup shows ("popup": true): the popup is answered by later taps.
//
// Ops: screen {"values"}, reload, open, ok, tap {"x","y"}, keys {"text"},
// wheel {"x","y","lines"}, dump {"page"?}, quit. The input ending counts as
// quit: the device is switched off, a dialog still open is left unsaved.
#pragma once
#include "command.h"

namespace host {

int RunServeDevice(const GlobalOptions& global);

}  // namespace host
