// A program's script ($VANTALO_SCRIPT): every line is read within its limit
// and either parses or gives an error; nothing acts on a device.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// The reader lives in the programs' main library, which brings its own
// main(): the fuzz target takes the reader's source alone.
#include "../platform/winmain/program_script.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  vt::winmain::ScriptSource source(in);
  while (auto line = source.Next()) {
    if (line->error.empty()) vt::winmain::ParseScriptLine(line->text);
  }
  return 0;
}
