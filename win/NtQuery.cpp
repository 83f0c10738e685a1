/*
 * Finds ntdll's NtQuerySystemInformation at run time and wraps it in a callable with the
 * information class already filled in, leaving callers to pass just the buffer arguments.
 */
#include "win/NtQuery.h"

#include <windows.h>

namespace vtl::win {

NtQuerySystemInformationFn ntQuerySystemInformation() {
    // The result of the first lookup is kept, a null one included, so a failure is not retried.
    static const NtQuerySystemInformationFn routine = [] {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        if (ntdll == nullptr) return NtQuerySystemInformationFn{};
        return reinterpret_cast<NtQuerySystemInformationFn>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")));
    }();
    return routine;
}

NativeInformationQuery nativeInformationQuery(std::uint32_t informationClass) {
    const NtQuerySystemInformationFn routine = ntQuerySystemInformation();
    // The empty callable lets callers test for the routine before calling it.
    if (routine == nullptr) return {};
    return [routine, informationClass](void* buffer, std::uint32_t bufferBytes, std::uint32_t* returnedBytes) {
        return routine(informationClass, buffer, bufferBytes, returnedBytes);
    };
}

}  // namespace vtl::win
