// A program's entry point. The platform's main() (library vtwinmain) attaches
// the device and calls it with the program's module handle, the command line
// after the program's name and SW_SHOW; its result is the exit code.
#pragma once
#include "base.h"

extern "C" int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand);
