#pragma once

#include <cstdint>

#include "win/portable/NativeInformationQuery.h"

namespace vtl::win {

// ntdll's native system-information routine. Its status is an NTSTATUS:
// zero on success.
using NtQuerySystemInformationFn = long(__stdcall*)(std::uint32_t informationClass, void* buffer,
                                                    std::uint32_t bufferBytes, std::uint32_t* returnedBytes);

// Looked up once per process; null when ntdll does not export it.
NtQuerySystemInformationFn ntQuerySystemInformation();

// ntdll's NtSuspendProcess and NtResumeProcess, which take a process handle
// and return an NTSTATUS; each looked up once, null when not exported.
using NtProcessRoutineFn = long(__stdcall*)(void* process);
NtProcessRoutineFn ntSuspendProcess();
NtProcessRoutineFn ntResumeProcess();

// The routine bound to one information class; empty when ntdll does not
// export the routine.
NativeInformationQuery nativeInformationQuery(std::uint32_t informationClass);

}  // namespace vtl::win
