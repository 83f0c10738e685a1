#pragma once

#include <windows.h>

namespace vtl::win {

// Unhandled-exception filter: writes "vtl_crash.txt" (one line, the code and
// the faulting address) in the working directory, then lets the system's
// default handling end the process.
LONG WINAPI writeCrashRecord(EXCEPTION_POINTERS* exception);

}  // namespace vtl::win
