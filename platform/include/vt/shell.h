// Windows Mobile shell services, one header per concern.
#pragma once
#include "registry.h"
#if __has_include("shell_bitmap.h")
#include "shell_bitmap.h"
#endif
#if __has_include("shell_dialog.h")
#include "shell_dialog.h"
#endif
#if __has_include("shell_files.h")
#include "shell_files.h"
#endif
