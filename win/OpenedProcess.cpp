/*
 * Opens a process by pid and keeps the handle only if the process began at the expected time,
 * since Windows reuses pids. The destructor closes a kept handle.
 */
#include "win/OpenedProcess.h"

#include <windows.h>

namespace vtl::win {

namespace {

// Whether the opened process started at `creationTime` (ticks since 1970); a
// handle whose times cannot be read is not trusted.
bool startedAt(HANDLE process, std::int64_t creationTime) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return false;
    const auto since1601 = static_cast<std::int64_t>((static_cast<std::uint64_t>(created.dwHighDateTime) << 32) |
                                                     created.dwLowDateTime);
    return ticksSince1970(since1601) == creationTime;
}

}  // namespace

OpenedProcess::OpenedProcess(std::uint32_t pid, unsigned long access, std::int64_t creationTime) {
    HANDLE process = OpenProcess(access | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) {
        error_ = GetLastError();
        // OpenProcess gives this error for a pid that no process has; a denied access leaves gone_
        // unset and only the error code recorded.
        gone_ = error_ == ERROR_INVALID_PARAMETER;
        return;
    }
    if (!startedAt(process, creationTime)) {
        // Closed here because handle_ is not set yet, so the destructor would not do it.
        CloseHandle(process);
        gone_ = true;
        return;
    }
    handle_ = process;
}

OpenedProcess::~OpenedProcess() {
    if (handle_ != nullptr) CloseHandle(handle_);
}

}  // namespace vtl::win
