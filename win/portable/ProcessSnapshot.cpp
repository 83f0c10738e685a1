#include "win/portable/ProcessSnapshot.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vtl::win {
namespace {

// The system stores each image name inside the snapshot buffer; a pointer or
// length reaching outside it would make the name read foreign memory, so such
// a name is left empty; so is one at an odd address, which no system writes
// and which could not be read as UTF-16 units in place.
std::u16string_view imageNameWithin(const NativeCountedText& name, const unsigned char* buffer,
                                    std::size_t bufferBytes) {
    if (name.text == nullptr || name.lengthBytes == 0) return {};
    const auto start = reinterpret_cast<std::uintptr_t>(buffer);
    const auto text = reinterpret_cast<std::uintptr_t>(name.text);
    const std::size_t units = name.lengthBytes / 2u;
    if (text % alignof(char16_t) != 0 || text < start || text - start > bufferBytes ||
        bufferBytes - (text - start) < units * sizeof(char16_t)) {
        return {};
    }
    return {name.text, units};
}

constexpr std::uint32_t kThreadInitialized = 0;
constexpr std::uint32_t kThreadWaiting = 5;
constexpr std::uint32_t kWaitSuspended = 5;
constexpr std::uint32_t kWaitWrSuspended = 12;

struct ThreadStates {
    std::uint32_t suspended = 0;
    bool reported = false;
};

// The thread entries follow their process entry, up to the next process
// entry (or the end of the buffer for the last one). A system that leaves
// every thread in the state a thread has only while it is being created
// (Wine does) reports no states, which is not the same as none suspended.
ThreadStates readThreadStates(const unsigned char* buffer, std::size_t bufferBytes, std::size_t offset,
                              const NativeProcessEntry& process) {
    const std::size_t end = process.nextEntryOffset == 0
                                ? bufferBytes
                                : std::min<std::size_t>(bufferBytes, offset + process.nextEntryOffset);
    ThreadStates states;
    std::size_t at = offset + sizeof(NativeProcessEntry);
    for (std::uint32_t i = 0; i < process.threadCount && at <= end && end - at >= sizeof(NativeThreadEntry); ++i) {
        NativeThreadEntry thread;
        std::memcpy(&thread, buffer + at, sizeof thread);
        if (thread.threadState != kThreadInitialized) states.reported = true;
        if (thread.threadState == kThreadWaiting &&
            (thread.waitReason == kWaitSuspended || thread.waitReason == kWaitWrSuspended)) {
            ++states.suspended;
        }
        at += sizeof(NativeThreadEntry);
    }
    return states;
}

// Allocating exactly the length just reported fails whenever a process or
// thread starts before the read, and on a busy machine every attempt would.
std::uint32_t snapshotBufferBytes(std::uint32_t neededBytes) {
    constexpr std::uint64_t kMinimumHeadroomBytes = 64u * 1024u;
    const std::uint64_t headroom = std::max<std::uint64_t>(neededBytes / 8u, kMinimumHeadroomBytes);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(neededBytes + headroom, UINT32_MAX));
}

}  // namespace

std::vector<ProcessSnapshotEntry> walkProcessSnapshot(const unsigned char* buffer, std::size_t bufferBytes) {
    std::vector<ProcessSnapshotEntry> entries;
    if (buffer == nullptr) return entries;
    std::size_t offset = 0;
    while (offset <= bufferBytes && bufferBytes - offset >= sizeof(NativeProcessEntry)) {
        // Copied out rather than cast in place: the bytes carry no alignment promise.
        NativeProcessEntry native;
        std::memcpy(&native, buffer + offset, sizeof native);
        // An id whose low half is 0 would be listed as the idle process.
        if (static_cast<std::uint32_t>(native.processId) != 0) {
            ProcessSnapshotEntry entry;
            entry.pid = static_cast<std::uint32_t>(native.processId);
            entry.parentPid = static_cast<std::uint32_t>(native.parentProcessId);
            entry.sessionId = native.sessionId;
            entry.threadCount = native.threadCount;
            const ThreadStates states = readThreadStates(buffer, bufferBytes, offset, native);
            entry.suspendedThreads = states.suspended;
            entry.threadStatesReported = states.reported;
            entry.createTime = native.createTime;
            entry.userTime = static_cast<std::uint64_t>(native.userTime);
            entry.kernelTime = static_cast<std::uint64_t>(native.kernelTime);
            entry.workingSetBytes = native.workingSetBytes;
            entry.readTransferBytes = static_cast<std::uint64_t>(native.readTransferBytes);
            entry.writeTransferBytes = static_cast<std::uint64_t>(native.writeTransferBytes);
            entry.imageName = imageNameWithin(native.imageName, buffer, bufferBytes);
            entries.push_back(entry);
        }
        if (native.nextEntryOffset == 0) break;
        offset += native.nextEntryOffset;
    }
    return entries;
}

bool fillProcessSnapshot(const NativeInformationQuery& query, std::vector<unsigned char>& buffer) {
    for (int attempt = 0; attempt < kProcessSnapshotAttempts; ++attempt) {
        std::uint32_t neededBytes = 0;
        const long sizing = query(nullptr, 0, &neededBytes);
        if ((sizing != kStatusSuccess && sizing != kStatusInfoLengthMismatch) || neededBytes == 0) return false;
        const std::uint32_t bufferBytes = snapshotBufferBytes(neededBytes);
        if (bufferBytes > buffer.capacity()) {
            buffer.reserve(std::max<std::size_t>(bufferBytes, buffer.capacity() + buffer.capacity() / 2));
        }
        buffer.assign(bufferBytes, 0);
        std::uint32_t returnedBytes = 0;
        if (query(buffer.data(), bufferBytes, &returnedBytes) == kStatusSuccess) {
            if (returnedBytes != 0 && returnedBytes < bufferBytes) buffer.resize(returnedBytes);
            return true;
        }
    }
    return false;
}

}  // namespace vtl::win
