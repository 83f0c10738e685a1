#pragma once

#include <windows.h>

namespace vtl::win {

// Unhandled-exception filter: writes "vtl_crash.txt" (one line, the code and
// the faulting address) in the working directory, then lets the system's
// default handling end the process.
LONG WINAPI writeCrashRecord(EXCEPTION_POINTERS* exception);

// The code recorded when std::terminate ends the program (an exception that
// nothing caught, on either thread): such an exception unwinds through the
// C++ runtime, which calls terminate instead of reaching the filter above.
constexpr unsigned long uncaughtCppExceptionCode = 0xE0000001ul;

// Terminate handler: writes the same record with that code, then aborts.
[[noreturn]] void writeTerminateRecord();

}  // namespace vtl::win
