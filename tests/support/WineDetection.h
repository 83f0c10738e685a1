#pragma once

#ifdef _WIN32
#include <windows.h>

namespace vtl::test {

// Wine's ntdll exports its version; Windows' does not. Some calls answer
// differently there (no page-file class, no disk counters), and tests that
// check those answers say which system they expect.
inline bool runningUnderWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace vtl::test
#endif
