/*
 * Finds ntdll's native routines at run time and hands them out as typed pointers. Each accessor
 * does its lookup on first use and keeps the result, null included, in a function-local static.
 * The information query wraps the first routine with a fixed class number.
 */
#include "win/NtQuery.h"

#include <windows.h>

namespace vtl::win {

namespace {

template <typename Routine>
Routine ntdllRoutine(const char* name) {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll == nullptr) return Routine{};
    // The step through void* avoids a direct cast between unrelated function pointer types.
    return reinterpret_cast<Routine>(reinterpret_cast<void*>(GetProcAddress(ntdll, name)));
}

}  // namespace

NtQuerySystemInformationFn ntQuerySystemInformation() {
    static const auto routine = ntdllRoutine<NtQuerySystemInformationFn>("NtQuerySystemInformation");
    return routine;
}

NtProcessRoutineFn ntSuspendProcess() {
    static const auto routine = ntdllRoutine<NtProcessRoutineFn>("NtSuspendProcess");
    return routine;
}

NtProcessRoutineFn ntResumeProcess() {
    static const auto routine = ntdllRoutine<NtProcessRoutineFn>("NtResumeProcess");
    return routine;
}

NativeInformationQuery nativeInformationQuery(std::uint32_t informationClass) {
    const NtQuerySystemInformationFn routine = ntQuerySystemInformation();
    if (routine == nullptr) return {};
    // Captures by value, so the callable stays valid after this function returns.
    return [routine, informationClass](void* buffer, std::uint32_t bufferBytes, std::uint32_t* returnedBytes) {
        return routine(informationClass, buffer, bufferBytes, returnedBytes);
    };
}

}  // namespace vtl::win
