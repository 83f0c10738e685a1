#pragma once

#include <cstdint>

// A process opened for a user's action, held only if it is still the one the
// user chose: the handle pins the process, so the one checked is the one
// acted on, even if its pid is handed on meanwhile.

namespace vtl::win {

// Creation times are kept in ticks since 1970; Windows counts from 1601.
inline constexpr std::int64_t ticksSince1970(std::int64_t ticksSince1601) {
    return ticksSince1601 - 116'444'736'000'000'000;
}

class OpenedProcess {
public:
    OpenedProcess(std::uint32_t pid, unsigned long access, std::int64_t creationTime);
    ~OpenedProcess();
    OpenedProcess(const OpenedProcess&) = delete;
    OpenedProcess& operator=(const OpenedProcess&) = delete;

    // Null when the open failed or the process is not the chosen one.
    void* handle() const { return handle_; }
    // No process has the pid any more, or it names one started later.
    bool gone() const { return gone_; }
    // Why the open failed (a Win32 error) while neither open nor gone.
    unsigned long error() const { return error_; }

private:
    void* handle_ = nullptr;
    bool gone_ = false;
    unsigned long error_ = 0;
};

}  // namespace vtl::win
