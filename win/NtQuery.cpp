#include "win/NtQuery.h"

#include <windows.h>

namespace vtl::win {

NtQuerySystemInformationFn ntQuerySystemInformation() {
    static const NtQuerySystemInformationFn routine = [] {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        if (ntdll == nullptr) return NtQuerySystemInformationFn{};
        return reinterpret_cast<NtQuerySystemInformationFn>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")));
    }();
    return routine;
}

}  // namespace vtl::win
