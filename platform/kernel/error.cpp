// The calling thread's last error, as GetLastError reports it.
#include "vt/kernel.h"

namespace {
thread_local DWORD gLastError = 0;  // each thread starts with ERROR_SUCCESS
}

extern "C" {

DWORD GetLastError() { return gLastError; }
void SetLastError(DWORD error) { gLastError = error; }

}  // extern "C"
