#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "win/portable/NativeInformationQuery.h"

// The native process snapshot (system-information class 5) read without any
// Windows header: the entry layout, the walk over the chained entries and the
// buffer-sizing retries. The query itself is passed in, so all of this runs on
// fabricated bytes as well as on what ntdll returns.

namespace vtl::win {

static_assert(sizeof(void*) == 8, "the native process entry is read in its 64-bit layout");

// A counted UTF-16 string as the native API lays it out.
struct NativeCountedText {
    std::uint16_t lengthBytes;
    std::uint16_t capacityBytes;
    std::uint32_t padding;
    const char16_t* text;  // null for the idle process
};

// One entry of the 64-bit snapshot. Only the members the provider reads have
// names; the rest keep the documented entry at its documented size. The
// thread entries that follow each process are skipped via `nextEntryOffset`.
struct NativeProcessEntry {
    std::uint32_t nextEntryOffset;  // bytes to the next entry, 0 on the last
    std::uint32_t threadCount;
    std::int64_t workingSetPrivateBytes;
    std::uint32_t hardFaultCount;
    std::uint32_t threadCountHighWatermark;
    std::uint64_t cycleTime;
    std::int64_t createTime;  // 100-ns ticks since 1601
    std::int64_t userTime;    // 100-ns units
    std::int64_t kernelTime;  // 100-ns units
    NativeCountedText imageName;
    std::int32_t basePriority;
    std::uint32_t padding1;
    std::uint64_t processId;
    std::uint64_t parentProcessId;
    std::uint32_t handleCount;
    std::uint32_t sessionId;
    std::uint64_t processKey;
    std::uint64_t peakVirtualBytes;
    std::uint64_t virtualBytes;
    std::uint32_t pageFaultCount;
    std::uint32_t padding2;
    std::uint64_t peakWorkingSetBytes;
    std::uint64_t workingSetBytes;
    std::uint64_t quotaPeakPagedPoolBytes;
    std::uint64_t quotaPagedPoolBytes;
    std::uint64_t quotaPeakNonPagedPoolBytes;
    std::uint64_t quotaNonPagedPoolBytes;
    std::uint64_t pagefileBytes;
    std::uint64_t peakPagefileBytes;
    std::uint64_t privatePageCount;
    std::int64_t readOperationCount;
    std::int64_t writeOperationCount;
    std::int64_t otherOperationCount;
    std::int64_t readTransferBytes;
    std::int64_t writeTransferBytes;
    std::int64_t otherTransferBytes;
};

static_assert(offsetof(NativeProcessEntry, threadCount) == 0x04);
static_assert(offsetof(NativeProcessEntry, createTime) == 0x20);
static_assert(offsetof(NativeProcessEntry, userTime) == 0x28);
static_assert(offsetof(NativeProcessEntry, kernelTime) == 0x30);
static_assert(offsetof(NativeProcessEntry, imageName) == 0x38);
static_assert(offsetof(NativeProcessEntry, imageName) + offsetof(NativeCountedText, text) == 0x40);
static_assert(offsetof(NativeProcessEntry, processId) == 0x50);
static_assert(offsetof(NativeProcessEntry, parentProcessId) == 0x58);
static_assert(offsetof(NativeProcessEntry, sessionId) == 0x64);
static_assert(offsetof(NativeProcessEntry, workingSetBytes) == 0x90);
static_assert(offsetof(NativeProcessEntry, readTransferBytes) == 0xE8);
static_assert(offsetof(NativeProcessEntry, writeTransferBytes) == 0xF0);
static_assert(sizeof(NativeProcessEntry) == 0x100);

// One of the thread entries that follow each process entry.
struct NativeThreadEntry {
    std::int64_t kernelTime;
    std::int64_t userTime;
    std::int64_t createTime;
    std::uint32_t waitTime;
    std::uint32_t padding1;
    std::uint64_t startAddress;
    std::uint64_t processId;
    std::uint64_t threadId;
    std::int32_t priority;
    std::int32_t basePriority;
    std::uint32_t contextSwitches;
    std::uint32_t threadState;  // 5: waiting
    std::uint32_t waitReason;   // 5 or 12: suspended
    std::uint32_t padding2;
};

static_assert(offsetof(NativeThreadEntry, threadState) == 0x44);
static_assert(offsetof(NativeThreadEntry, waitReason) == 0x48);
static_assert(sizeof(NativeThreadEntry) == 0x50);

// What the provider takes from one entry. `imageName` points into the
// snapshot buffer and lives as long as it does.
struct ProcessSnapshotEntry {
    std::uint32_t pid = 0;
    std::uint32_t parentPid = 0;
    std::uint32_t sessionId = 0;
    std::uint32_t threadCount = 0;
    // Threads waiting because they are suspended, among the entries that lie
    // wholly inside the entry's room in the buffer.
    std::uint32_t suspendedThreads = 0;
    // Whether any thread reads a state at all (see readThreadStates).
    bool threadStatesReported = false;
    std::int64_t createTime = 0;
    std::uint64_t userTime = 0;
    std::uint64_t kernelTime = 0;
    std::uint64_t workingSetBytes = 0;
    std::uint64_t readTransferBytes = 0;
    std::uint64_t writeTransferBytes = 0;
    std::u16string_view imageName;
};

// Every entry from the first to the one whose next offset is 0, in snapshot
// order, without the idle process (id 0). Ids are truncated to 32 bits, and
// an entry whose id truncates to 0 is left out with the idle process. The
// walk stops at an entry that would not fit in `bufferBytes`, and an image
// name that does not lie wholly inside the buffer, or starts at an odd address,
// reads as empty, so a damaged snapshot cannot lead it outside the buffer.
std::vector<ProcessSnapshotEntry> walkProcessSnapshot(const unsigned char* buffer, std::size_t bufferBytes);

inline constexpr int kProcessSnapshotAttempts = 5;

// Fills `buffer` with one snapshot through the routine bound to class 5: up
// to five attempts, each asking for the length and then querying into a
// zeroed buffer of that length plus headroom (an eighth more, at least
// 64 KiB) for the processes and threads that start between the two calls.
// Gives up at once when the length request answers with another status or a
// length of 0. On success `buffer` holds what the routine reports having
// written (the whole buffer when it reports nothing); it keeps its capacity
// between calls, so a caller reusing it rarely reallocates.
bool fillProcessSnapshot(const NativeInformationQuery& query, std::vector<unsigned char>& buffer);

}  // namespace vtl::win
