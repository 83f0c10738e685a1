/*
 * Builds the process list from one native snapshot and ends processes on request. An enumeration
 * gathers session users, the snapshot and the GPU sums, has samples_ measure them against the
 * previous pass, then adds creation times and image paths. The buffer, samples, path cache and GPU
 * query live on between passes, and the rates and the once-only path reads depend on that. Ending
 * a process uses none of this state and works through a freshly opened handle.
 */
#include "win/ProcessProviderWin.h"

#include <windows.h>
#include <winternl.h>
#include <wtsapi32.h>

#include <cstddef>
#include <string>

#include "core/ActionEventQueue.h"
#include "core/Logger.h"
#include "sampling/DecimalText.h"
#include "sampling/ProcessControlRules.h"
#include "win/NtQuery.h"
#include "win/OpenedProcess.h"
#include "win/TextConversion.h"
#include "win/portable/SessionUserText.h"
#include "win/portable/SteadyClock.h"

namespace vtl::win {
namespace {

// Our own layout of the snapshot entry must read what the SDK's does.
static_assert(sizeof(SYSTEM_PROCESS_INFORMATION) == sizeof(NativeProcessEntry));
// The snapshot is read through NativeProcessEntry, so a field at another offset would yield wrong
// figures without any error. These checks turn that into a failed build.
static_assert(offsetof(SYSTEM_PROCESS_INFORMATION, NumberOfThreads) == offsetof(NativeProcessEntry, threadCount));
static_assert(offsetof(SYSTEM_PROCESS_INFORMATION, CreateTime) == offsetof(NativeProcessEntry, createTime));
static_assert(offsetof(SYSTEM_PROCESS_INFORMATION, UserTime) == offsetof(NativeProcessEntry, userTime));
static_assert(offsetof(SYSTEM_PROCESS_INFORMATION, KernelTime) == offsetof(NativeProcessEntry, kernelTime));
static_assert(offsetof(SYSTEM_PROCESS_INFORMATION, ImageName) == offsetof(NativeProcessEntry, imageName));
// The text pointer lies inside the counted text, so two offsets are added: in a 64-bit build 56
// for the name plus 8 for its pointer gives 64.
static_assert(offsetof(SYSTEM_PROCESS_INFORMATION, ImageName.Buffer) ==
              offsetof(NativeProcessEntry, imageName) + offsetof(NativeCountedText, text));
static_assert(offsetof(SYSTEM_PROCESS_INFORMATION, UniqueProcessId) == offsetof(NativeProcessEntry, processId));
static_assert(offsetof(SYSTEM_PROCESS_INFORMATION, InheritedFromUniqueProcessId) ==
              offsetof(NativeProcessEntry, parentProcessId));
static_assert(offsetof(SYSTEM_PROCESS_INFORMATION, SessionId) == offsetof(NativeProcessEntry, sessionId));
static_assert(offsetof(SYSTEM_PROCESS_INFORMATION, VirtualMemoryCounters.WorkingSetSize) ==
              offsetof(NativeProcessEntry, workingSetBytes));
static_assert(offsetof(SYSTEM_PROCESS_INFORMATION, IoCounters.ReadTransferCount) ==
              offsetof(NativeProcessEntry, readTransferBytes));
static_assert(offsetof(SYSTEM_PROCESS_INFORMATION, IoCounters.WriteTransferCount) ==
              offsetof(NativeProcessEntry, writeTransferBytes));

constexpr std::uint32_t kSystemProcessInformation = 5;
// Long-path limit in UTF-16 units, so no path is cut short.
constexpr DWORD kImagePathCapacity = 32768;

// The length is passed along because a view need not end in a null. The cast keeps the units as
// they are, since wchar_t has 16 bits on Windows.
std::string decodeImageName(std::u16string_view name) {
    return toUtf8(reinterpret_cast<const wchar_t*>(name.data()), static_cast<int>(name.size()));
}

// One WTS text of a session; false when the query failed.
bool querySessionText(DWORD sessionId, WTS_INFO_CLASS what, std::string& text) {
    LPWSTR buffer = nullptr;
    DWORD bytes = 0;
    const BOOL ok = WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, sessionId, what, &buffer, &bytes);
    // A failed query and a session without that text both leave text empty; the return value tells
    // them apart.
    text = ok && buffer != nullptr ? toUtf8(buffer) : std::string();
    // WTS allocated the buffer, so WTSFreeMemory has to release it.
    if (buffer != nullptr) WTSFreeMemory(buffer);
    return ok != FALSE;
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

SessionUsers ProcessProviderWin::readSessionUsers() const {
    SessionUsers users;
    PWTS_SESSION_INFOW sessions = nullptr;
    DWORD count = 0;
    // Without a session list the map stays empty, and the enumeration goes on without user names.
    if (!WTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &sessions, &count)) return users;
    for (DWORD i = 0; i < count; ++i) {
        const DWORD sessionId = sessions[i].SessionId;
        std::string user;
        std::string domain;
        // Sessions nobody is logged on to, such as the services session, report an empty user, so
        // their domain is not asked for. They still get an entry below.
        if (querySessionText(sessionId, WTSUserName, user) && !user.empty()) {
            querySessionText(sessionId, WTSDomainName, domain);
        }
        users[sessionId] = sessionUserText(domain, user);
    }
    WTSFreeMemory(sessions);
    return users;
}

GpuSumsByPid ProcessProviderWin::readGpuSums() {
    GpuSumsByPid sums;
    if (!gpuQuery_.setupDone) {
        // Set before the attempt, so a failed open is not tried again on the next enumeration.
        gpuQuery_.setupDone = true;
        gpuSetupOk_ = gpuQuery_.open("GPU Engine", {"Utilization Percentage"});
    }
    // The first successful collection only primes the counters, so collect returns false and that
    // enumeration has no GPU sums.
    if (!gpuSetupOk_ || !gpuQuery_.collect()) return sums;
    // The counter has separate instances for the engines a process uses, so several samples can
    // add up under one pid.
    for (const CounterSample& sample : gpuQuery_.readArray(0)) addGpuSample(sums, sample.instance, sample.value);
    return sums;
}

std::string ProcessProviderWin::readImagePath(std::uint32_t pid) {
    // Counts the attempt before its outcome is known, so refused opens are included.
    ++imagePathOpens_;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) return {};
    std::wstring buffer(kImagePathCapacity, L'\0');
    DWORD length = kImagePathCapacity;
    std::string path;
    // On success length holds the characters written without the terminator, and that many are
    // converted.
    if (QueryFullProcessImageNameW(process, 0, buffer.data(), &length) && length != 0) {
        path = toUtf8(buffer.data(), static_cast<int>(length));
    }
    CloseHandle(process);
    return path;
}

std::vector<ProcessInfo> ProcessProviderWin::enumerate() {
    const NativeInformationQuery query = nativeInformationQuery(kSystemProcessInformation);
    if (!query) {
        status_ = MetricStatus::ProviderError;
        return {};
    }

    const SessionUsers sessionUsers = readSessionUsers();

    // The buffer is a member, so the memory it grew to can serve the next enumeration. A failure
    // returns before measure runs, which leaves the earlier samples for the next pass to compare
    // with.
    if (!fillProcessSnapshot(query, snapshotBuffer_)) {
        Logger::instance().log(LogLevel::DEBUG, "processes",
                               "NtQuerySystemInformation(SystemProcessInformation) failed after retries");
        status_ = MetricStatus::ProviderError;
        return {};
    }
    status_ = MetricStatus::Available;
    // Taken right after the snapshot, because rates divide by the time between snapshots. Reading
    // the clock after the GPU query would add that query's duration to the interval.
    const std::int64_t nowNs = steadyNowNs();
    const std::vector<ProcessSnapshotEntry> entries = walkProcessSnapshot(snapshotBuffer_.data(), snapshotBuffer_.size());
    const GpuSumsByPid gpuSums = readGpuSums();

    // The loop below pairs records[i] with entries[i], so measure has to return its records in the
    // order of the entries.
    std::vector<ProcessInfo> records = samples_.measure(entries, nowNs, sessionUsers, gpuSums, decodeImageName);
    for (std::size_t i = 0; i < records.size(); ++i) {
        ProcessInfo& record = records[i];
        // The record gets ticks since 1970, while the cache identity below keeps the raw value. A
        // raw 116'444'736'010'000'000 becomes 10'000'000, one second after the start of 1970.
        record.creationTime = ticksSince1970(entries[i].createTime);
        const sampling::ProcessIdentity identity{entries[i].pid, entries[i].createTime};
        // The pid alone would hand a new process the path of an ended one, so the identity
        // includes the creation time. The callback opens the process only when the cache needs the
        // path.
        record.imagePath = imagePaths_.pathFor(identity, [this, &record] { return readImagePath(record.pid); });
        // An entry without a name in the snapshot takes the file name of its path, if that could
        // be read.
        if (record.name.empty() && !record.imagePath.empty()) record.name = fileNameOf(record.imagePath);
    }
    // Has to follow the loop, whose lookups show which processes are still there.
    imagePaths_.forgetUnseen();
    return records;
}

// An open failure and a failed TerminateProcess share one error variable, so a denial at either
// step ends in the same elevation message.
ActionResult ProcessProviderWin::terminate(std::uint32_t pid, std::int64_t creationTime) {
    const OpenedProcess process(pid, PROCESS_TERMINATE, creationTime);
    if (process.gone()) return processNoLongerRunning(pid);
    DWORD error = process.error();
    if (process.handle() != nullptr) {
        // The 1 becomes the exit code of the process. Success means that termination has begun;
        // the process may take a moment to disappear.
        if (TerminateProcess(process.handle(), 1)) {
            std::string text = "Process " + sampling::decimalUnsigned32(pid) + " terminated by user action";
            Logger::instance().log(LogLevel::INFO, "processes", text);
            // The text is moved into the event, so it has to be logged first.
            ActionEventQueue::instance().push(ActionEvent{0, "processes", std::move(text)});
            return {true, false, "Process " + sampling::decimalUnsigned32(pid) + " terminated"};
        }
        error = GetLastError();
        if (error != ERROR_ACCESS_DENIED) {
            return {false, false, "TerminateProcess failed (error " + sampling::decimalUnsigned32(error) + ")"};
        }
    }
    // Reached with a failed open or with a denied termination. Other termination errors have
    // already returned above.
    if (error != ERROR_ACCESS_DENIED) return sampling::couldNotOpenProcess(pid, error);
    return {false, true, "Access denied: terminating this process requires elevation"};
}

}  // namespace vtl::win
