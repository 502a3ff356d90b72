// A program's entry point. The platform's main() (library vtwinmain) attaches
// the device and calls it with the program's module handle, an empty command
// line (as on the device; only --help is taken, before) and SW_SHOW; its
// result is the exit code.
#pragma once
#include "base.h"

// What the program does, in a sentence, for its --help: each program defines
// it beside its WinMain.
extern const char* const kProgramPurpose;

extern "C" int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand);
