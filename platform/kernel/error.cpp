// The calling thread's last error, as GetLastError reports it.
#include "vt/kernel.h"

namespace {
thread_local DWORD lastError = 0;  // each thread starts with ERROR_SUCCESS
}

extern "C" {

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }

}  // extern "C"
