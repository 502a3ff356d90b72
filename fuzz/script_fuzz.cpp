// A `vantalo options` script: every line is read within its limit and either
// parses or gives an error; nothing acts on a device.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "script_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  host::ScriptSource source(in);
  while (auto line = source.Next()) {
    if (line->error.empty()) host::ParseScriptLine(line->text);
  }
  return 0;
}
