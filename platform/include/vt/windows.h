// The device API as system code sees it.
#pragma once
#include "base.h"
#include "kernel.h"
#include "text.h"
#include "registry.h"
#include "files.h"
#include "gdi.h"
#if __has_include("user.h")
#include "user.h"
#endif
#if __has_include("shell.h")
#include "shell.h"
#endif
