/*
 * Lays out process snapshots in memory and checks what walkProcessSnapshot reads from them, then
 * checks how fillProcessSnapshot obtains such a buffer from a query routine. The walking tests get
 * their bytes from SnapshotBuilder and often patch an entry afterwards, to produce bad offsets,
 * names or thread counts. Entries are copied out, changed and copied back with memcpy, since the
 * buffer is plain bytes. Names in the results are views, so the byte vector has to outlive the
 * entries. The filling tests replace the system with ScriptedQuery, which replays fixed answers,
 * or GrowingSystem, whose snapshot grows with each call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "win/portable/ProcessSnapshot.h"

namespace vtl::win {
namespace {

// Builds a snapshot the way the system lays it out: entries chained by byte
// offsets, thread records between them, image names stored after the entries.
class SnapshotBuilder {
public:
    // The tests fill this by position, so a reordered field would silently change what their
    // number lists mean.
    struct EntryShape {
        std::uint64_t processId;
        std::u16string name;  // empty: null pointer, as for the idle process
        std::uint32_t threads;
        std::int64_t createTime;
        std::int64_t userTime;
        std::int64_t kernelTime;
        std::uint64_t workingSet;
        std::int64_t readBytes;
        std::int64_t writeBytes;
    };

    // Works in two passes: the first fixes the offset of each entry and name, the second writes
    // them. The buffer has its final size before any name pointer is taken, because a later
    // reallocation would leave those pointers dangling.
    std::vector<unsigned char> build(const std::vector<EntryShape>& shapes) {
        constexpr std::size_t kThreadRecordBytes = 0x50;
        std::vector<std::size_t> offsets;
        std::size_t size = 0;
        for (const EntryShape& shape : shapes) {
            offsets.push_back(size);
            // An entry is followed directly by its thread records. The record size has to agree
            // with sizeof(NativeThreadEntry), by which setThread and the tests compute their
            // offsets.
            size += sizeof(NativeProcessEntry) + shape.threads * kThreadRecordBytes;
        }
        std::vector<std::size_t> nameOffsets;
        for (const EntryShape& shape : shapes) {
            nameOffsets.push_back(size);
            // An empty name still takes two bytes for its terminator, though no pointer will lead
            // there.
            size += (shape.name.size() + 1) * sizeof(char16_t);
        }
        std::vector<unsigned char> bytes(size, 0xCD);  // thread records: filler
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const EntryShape& shape = shapes[i];
            NativeProcessEntry entry{};
            // The offset is relative to this entry, not to the start of the buffer, and zero marks
            // the last one.
            entry.nextEntryOffset =
                i + 1 < shapes.size() ? static_cast<std::uint32_t>(offsets[i + 1] - offsets[i]) : 0u;
            entry.threadCount = shape.threads;
            entry.createTime = shape.createTime;
            entry.userTime = shape.userTime;
            entry.kernelTime = shape.kernelTime;
            entry.processId = shape.processId;
            entry.parentProcessId = 0x1'0000'0000ull + 8u;  // truncates to 8
            entry.sessionId = 1;
            entry.workingSetBytes = shape.workingSet;
            entry.readTransferBytes = shape.readBytes;
            entry.writeTransferBytes = shape.writeBytes;
            if (!shape.name.empty()) {
                std::memcpy(bytes.data() + nameOffsets[i], shape.name.c_str(), (shape.name.size() + 1) * 2);
                // Lengths are in bytes, not characters, and leave out the terminator: "System" has
                // length 12 and capacity 14.
                entry.imageName.lengthBytes = static_cast<std::uint16_t>(shape.name.size() * 2);
                entry.imageName.capacityBytes = static_cast<std::uint16_t>(entry.imageName.lengthBytes + 2);
                // An absolute address inside this very buffer. A copy of the returned vector would
                // hold names pointing into the original, which the walk would see as outside the
                // buffer it was given.
                entry.imageName.text = reinterpret_cast<const char16_t*>(bytes.data() + nameOffsets[i]);
            }
            std::memcpy(bytes.data() + offsets[i], &entry, sizeof entry);
        }
        // Returning the local vector hands over its storage rather than copying it, so the name
        // pointers written above stay valid.
        return bytes;
    }
};

// Narrows each unit to a char for readable failure messages, so it suits only names that are plain
// ASCII.
std::string ascii(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out.push_back(static_cast<char>(c));
    return out;
}

TEST(ProcessSnapshotTest, WalksTheChainSkippingTheIdleProcess) {
    SnapshotBuilder builder;
    const std::vector<unsigned char> bytes = builder.build({
        {0, u"", 8, 0, 0, 900'000'000, 8192, 0, 0},
        {4, u"System", 150, 11, 0, 50'000, 1 << 20, 7, 9},
        {0x7'0000'04D2ull, u"svchost.exe", 3, 132'000'000'000'000'000, 25'000'000, 5'000'000, 12'345'678,
         4'096, 1'024},
    });

    const std::vector<ProcessSnapshotEntry> entries = walkProcessSnapshot(bytes.data(), bytes.size());
    // Three entries went in; the one with id 0 is left out, so index 0 is System.
    ASSERT_EQ(entries.size(), 2u);

    EXPECT_EQ(entries[0].pid, 4u);
    EXPECT_EQ(ascii(entries[0].imageName), "System");
    EXPECT_EQ(entries[0].threadCount, 150u);
    EXPECT_EQ(entries[0].createTime, 11);
    EXPECT_EQ(entries[0].kernelTime, 50'000u);
    EXPECT_EQ(entries[0].workingSetBytes, 1u << 20);
    EXPECT_EQ(entries[0].readTransferBytes, 7u);
    EXPECT_EQ(entries[0].writeTransferBytes, 9u);

    // 0x7'0000'04D2 keeps its low 32 bits, 0x4D2, which is 1234.
    EXPECT_EQ(entries[1].pid, 1234u) << "ids are truncated to 32 bits";
    EXPECT_EQ(entries[1].parentPid, 8u);
    EXPECT_EQ(entries[1].sessionId, 1u);
    EXPECT_EQ(ascii(entries[1].imageName), "svchost.exe");
    EXPECT_EQ(entries[1].threadCount, 3u);
    EXPECT_EQ(entries[1].createTime, 132'000'000'000'000'000);
    EXPECT_EQ(entries[1].userTime, 25'000'000u);
    EXPECT_EQ(entries[1].kernelTime, 5'000'000u);
    EXPECT_EQ(entries[1].workingSetBytes, 12'345'678u);
    EXPECT_EQ(entries[1].readTransferBytes, 4'096u);
    EXPECT_EQ(entries[1].writeTransferBytes, 1'024u);
}

// Writes the state and wait reason of thread `index` of the entry at `entryOffset`.
void setThread(std::vector<unsigned char>& bytes, std::size_t entryOffset, std::size_t index, std::uint32_t state,
               std::uint32_t reason) {
    // The other fields of the record become zero, replacing the filler bytes.
    NativeThreadEntry thread{};
    thread.threadState = state;
    thread.waitReason = reason;
    // The index is not checked against the entry's thread count: one too high would overwrite the
    // next entry or the names.
    std::memcpy(bytes.data() + entryOffset + sizeof(NativeProcessEntry) + index * sizeof thread, &thread, sizeof thread);
}

TEST(ProcessSnapshotTest, CountsTheThreadsWaitingBecauseTheyAreSuspended) {
    // States and wait reasons are separate number ranges: 5 means waiting as a state and suspended
    // as a reason, so the argument order of setThread matters.
    constexpr std::uint32_t waiting = 5, running = 2, suspended = 5, wrSuspended = 12, userRequest = 6,
                            wrVirtualMemory = 18;
    SnapshotBuilder builder;
    std::vector<unsigned char> bytes = builder.build({
        {10, u"all.exe", 2, 1, 0, 0, 0, 0, 0},
        {11, u"some.exe", 3, 1, 0, 0, 0, 0, 0},
        {12, u"none.exe", 2, 1, 0, 0, 0, 0, 0},
        {13, u"wine.exe", 2, 1, 0, 0, 0, 0, 0},
    });
    // Offsets follow the thread counts in the list above, 2, 3, 2 and 2, and have to change along
    // with them.
    const std::size_t second = sizeof(NativeProcessEntry) + 2 * sizeof(NativeThreadEntry);
    const std::size_t third = second + sizeof(NativeProcessEntry) + 3 * sizeof(NativeThreadEntry);
    setThread(bytes, 0, 0, waiting, suspended);
    setThread(bytes, 0, 1, waiting, wrSuspended);
    setThread(bytes, second, 0, waiting, suspended);
    setThread(bytes, second, 1, waiting, userRequest);
    setThread(bytes, second, 2, running, suspended);  // the reason means nothing while running
    setThread(bytes, third, 0, waiting, wrVirtualMemory);  // waiting on paging, not suspended
    setThread(bytes, third, 1, running, 0);
    const std::size_t fourth = third + sizeof(NativeProcessEntry) + 2 * sizeof(NativeThreadEntry);
    setThread(bytes, fourth, 0, 0, 0);  // the zeroed states Wine leaves every thread in
    setThread(bytes, fourth, 1, 0, 0);

    const std::vector<ProcessSnapshotEntry> entries = walkProcessSnapshot(bytes.data(), bytes.size());
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].suspendedThreads, 2u);
    EXPECT_EQ(entries[1].suspendedThreads, 1u);
    EXPECT_EQ(entries[2].suspendedThreads, 0u);
    EXPECT_EQ(entries[3].suspendedThreads, 0u);
    EXPECT_TRUE(entries[0].threadStatesReported && entries[1].threadStatesReported && entries[2].threadStatesReported);
    EXPECT_FALSE(entries[3].threadStatesReported) << "no states is not the same as none suspended";

    // A thread count beyond the room before the next entry reads only what is there.
    NativeProcessEntry first{};
    std::memcpy(&first, bytes.data(), sizeof first);
    // Forty records would reach across the following entries. Only two fit before the next entry,
    // and both are suspended, so the count stays at 2.
    first.threadCount = 40;
    std::memcpy(bytes.data(), &first, sizeof first);
    EXPECT_EQ(walkProcessSnapshot(bytes.data(), bytes.size())[0].suspendedThreads, 2u);
}

TEST(ProcessSnapshotTest, NullImageNameGivesAnEmptyName) {
    SnapshotBuilder builder;
    const std::vector<unsigned char> bytes = builder.build({
        {0, u"", 1, 0, 0, 0, 0, 0, 0},
        {88, u"", 2, 5, 0, 0, 4096, 0, 0},
        {92, u"a.exe", 1, 6, 0, 0, 4096, 0, 0},
    });
    const std::vector<ProcessSnapshotEntry> entries = walkProcessSnapshot(bytes.data(), bytes.size());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].pid, 88u);
    EXPECT_TRUE(entries[0].imageName.empty());
    // Not merely an empty view: its pointer is null as well.
    EXPECT_EQ(entries[0].imageName.data(), nullptr);
    EXPECT_EQ(ascii(entries[1].imageName), "a.exe");
}

TEST(ProcessSnapshotTest, AnIdThatTruncatesToZeroIsNotListedAsTheIdleProcess) {
    SnapshotBuilder builder;
    const std::vector<unsigned char> bytes = builder.build({
        {0x1'0000'0000ull, u"x.exe", 1, 0, 0, 0, 0, 0, 0},
        {12, u"y.exe", 1, 0, 0, 0, 0, 0, 0},
    });
    const std::vector<ProcessSnapshotEntry> entries = walkProcessSnapshot(bytes.data(), bytes.size());
    // The low 32 bits of the first id are zero, so it is dropped like the idle process, even
    // though the full id is not zero.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].pid, 12u);
}

TEST(ProcessSnapshotTest, ANameAtAnOddAddressReadsAsEmpty) {
    SnapshotBuilder builder;
    std::vector<unsigned char> bytes = builder.build({{12, u"abc.exe", 0, 0, 0, 0, 0, 0, 0}});
    NativeProcessEntry entry;
    std::memcpy(&entry, bytes.data(), sizeof entry);
    // The name starts right after the entry, as there are no threads, so one byte further is odd.
    // Its 14 bytes would still end within the 16 reserved, which leaves the alignment as the only
    // reason to reject it.
    entry.imageName.text = reinterpret_cast<const char16_t*>(bytes.data() + sizeof entry + 1);
    std::memcpy(bytes.data(), &entry, sizeof entry);
    const std::vector<ProcessSnapshotEntry> entries = walkProcessSnapshot(bytes.data(), bytes.size());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].imageName.empty());
}

TEST(ProcessSnapshotTest, StopsWhereTheBufferEnds) {
    SnapshotBuilder builder;
    std::vector<unsigned char> bytes = builder.build({
        {4, u"System", 0, 0, 0, 0, 0, 0, 0},
        {8, u"b.exe", 0, 0, 0, 0, 0, 0, 0},
    });
    // A next offset pointing past the end ends the walk instead of reading on.
    NativeProcessEntry second;
    // With no thread records the second entry starts right after the first.
    std::memcpy(&second, bytes.data() + sizeof(NativeProcessEntry), sizeof second);
    second.nextEntryOffset = 0x10000;
    std::memcpy(bytes.data() + sizeof(NativeProcessEntry), &second, sizeof second);
    EXPECT_EQ(walkProcessSnapshot(bytes.data(), bytes.size()).size(), 2u);

    // An entry cut short is not read.
    EXPECT_EQ(walkProcessSnapshot(bytes.data(), sizeof(NativeProcessEntry) + 16).size(), 1u);
    // An empty buffer and a null one give no entries, the null one even when a size is claimed for
    // it.
    EXPECT_TRUE(walkProcessSnapshot(bytes.data(), 0).empty());
    EXPECT_TRUE(walkProcessSnapshot(nullptr, 4096).empty());
}

TEST(ProcessSnapshotTest, ImageNameOutsideTheBufferIsNotRead) {
    SnapshotBuilder builder;
    std::vector<unsigned char> bytes = builder.build({
        {4, u"System", 0, 0, 0, 0, 0, 0, 0},
        {8, u"b.exe", 0, 0, 0, 0, 0, 0, 0},
    });
    const std::size_t entryBytes = sizeof(NativeProcessEntry);
    const auto rewriteName = [&](std::size_t entryOffset, const char16_t* text, std::uint16_t lengthBytes) {
        // Only the pointer and the length change; the rest of the entry is written back as it was.
        NativeProcessEntry native;
        std::memcpy(&native, bytes.data() + entryOffset, sizeof native);
        native.imageName.text = text;
        native.imageName.lengthBytes = lengthBytes;
        std::memcpy(bytes.data() + entryOffset, &native, sizeof native);
    };
    // The first name points at memory of its own, the second runs past the end.
    static const char16_t elsewhere[] = u"outside.exe";
    // The 22 bytes match the 11 characters of the text, so only its place outside the buffer is
    // wrong.
    rewriteName(0, elsewhere, 22);
    // Starts 4 bytes before the end but claims 8, so it begins inside the buffer and runs 4 bytes
    // past it.
    rewriteName(entryBytes, reinterpret_cast<const char16_t*>(bytes.data() + bytes.size() - 4), 8);

    const std::vector<ProcessSnapshotEntry> entries = walkProcessSnapshot(bytes.data(), bytes.size());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].imageName.empty());
    EXPECT_TRUE(entries[1].imageName.empty());

    // A name ending exactly at the end of the buffer is still read.
    rewriteName(entryBytes, reinterpret_cast<const char16_t*>(bytes.data() + bytes.size() - 4), 4);
    // The 4 bytes are the final "e" and its terminator. Both count, because the length field
    // decides where a name ends, not the zero.
    EXPECT_EQ(walkProcessSnapshot(bytes.data(), bytes.size())[1].imageName.size(), 2u);
}

// A scripted stand-in for the native routine: answers the length request and
// the data request from two lists of statuses.
struct ScriptedQuery {
    // The lists must not be empty: the call operator takes size() - 1 as the last index.
    ScriptedQuery(std::vector<long> sizing, std::vector<std::uint32_t> lengths, std::vector<long> data)
        : sizingStatuses(std::move(sizing)), sizingLengths(std::move(lengths)), dataStatuses(std::move(data)) {}

    std::vector<long> sizingStatuses;
    std::vector<std::uint32_t> sizingLengths;
    std::vector<long> dataStatuses;
    int sizingCalls = 0;
    int dataCalls = 0;
    // Stays false once any data request has received a buffer with a byte other than zero.
    bool dataBufferWasZeroed = true;
    std::vector<std::uint32_t> dataBufferBytes;

    long operator()(void* buffer, std::uint32_t bufferBytes, std::uint32_t* returnedBytes) {
        if (buffer == nullptr) {
            // Calls past the end of a list repeat its last answer, so a single status can stand
            // for one that never changes.
            const auto i = static_cast<std::size_t>(sizingCalls++);
            *returnedBytes = sizingLengths[std::min(i, sizingLengths.size() - 1)];
            return sizingStatuses[std::min(i, sizingStatuses.size() - 1)];
        }
        const auto i = static_cast<std::size_t>(dataCalls++);
        dataBufferBytes.push_back(bufferBytes);
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        for (std::uint32_t b = 0; b < bufferBytes; ++b) dataBufferWasZeroed = dataBufferWasZeroed && bytes[b] == 0;
        // Marks the buffer after the zero check, so one handed back without being cleared would be
        // noticed on the next data request.
        std::memset(buffer, 0xAB, bufferBytes);
        *returnedBytes = bufferBytes;
        return dataStatuses[std::min(i, dataStatuses.size() - 1)];
    }
};

// Neither success nor a length mismatch, for the cases where the routine fails in another way.
constexpr long kNotImplemented = static_cast<long>(0xC0000002u);

TEST(ProcessSnapshotTest, FillRetriesUntilTheSnapshotFits) {
    ScriptedQuery script{{kStatusInfoLengthMismatch}, {4000, 6000}, {kStatusInfoLengthMismatch, kStatusSuccess}};
    std::vector<unsigned char> buffer(100, 0x55);
    // Passed by reference, so that the counters checked below are those of this object and not of
    // a copy.
    ASSERT_TRUE(fillProcessSnapshot(std::ref(script), buffer));
    EXPECT_EQ(script.sizingCalls, 2);
    EXPECT_EQ(script.dataCalls, 2);
    EXPECT_EQ(script.dataBufferBytes, (std::vector<std::uint32_t>{4000 + 65536, 6000 + 65536}))
        << "the length asked for plus at least 64 KiB";
    EXPECT_TRUE(script.dataBufferWasZeroed) << "each data request gets a zeroed buffer";
    EXPECT_EQ(buffer.size(), 6000u + 65536u) << "all of it was reported written";
    EXPECT_EQ(buffer.back(), 0xAB);
}

TEST(ProcessSnapshotTest, FillGivesUp) {
    struct Case {
        const char* what;
        ScriptedQuery script;
        int sizingCalls;
        int dataCalls;
    };
    // The columns after the script are the calls expected. A bad answer to the length request ends
    // the attempt at once, while a failing data request starts over with a new length request,
    // five rounds at most.
    const std::vector<Case> cases = {
        {"another status on the length request", {{kNotImplemented}, {4000}, {kStatusSuccess}}, 1, 0},
        {"a length of zero", {{kStatusInfoLengthMismatch}, {0}, {kStatusSuccess}}, 1, 0},
        {"five mismatches", {{kStatusInfoLengthMismatch}, {4000}, {kStatusInfoLengthMismatch}}, 5, 5},
        {"a failing data request", {{kStatusSuccess}, {4000}, {kNotImplemented}}, 5, 5},
    };
    // Taken by value because running a script changes its counters and the list is const.
    for (Case c : cases) {
        std::vector<unsigned char> buffer;
        EXPECT_FALSE(fillProcessSnapshot(std::ref(c.script), buffer)) << c.what;
        EXPECT_EQ(c.script.sizingCalls, c.sizingCalls) << c.what;
        EXPECT_EQ(c.script.dataCalls, c.dataCalls) << c.what;
    }
}

TEST(ProcessSnapshotTest, FillGrowsTheBufferByAtLeastHalf) {
    ScriptedQuery script{{kStatusInfoLengthMismatch}, {1'000'000}, {kStatusSuccess}};
    std::vector<unsigned char> buffer;
    // The room needed is 1,125,000 bytes, an eighth above the length and more than the 64 KiB
    // minimum. Growing from 1,000,000 by half gives a capacity of 1,500,000, while the size stays
    // at what was asked for.
    buffer.reserve(1'000'000);
    ASSERT_TRUE(fillProcessSnapshot(std::ref(script), buffer));
    EXPECT_EQ(buffer.size(), 1'125'000u) << "an eighth more than asked for";
    EXPECT_GE(buffer.capacity(), 1'500'000u);
}

// A busy machine: every call, the length request included, finds one more
// process (an entry and its four threads) than the call before.
struct GrowingSystem {
    static constexpr std::uint32_t kEntryBytes = 0x100 + 4 * 0x50;
    std::uint32_t snapshotBytes;
    std::uint32_t growthBytes = kEntryBytes;
    int dataCalls = 0;

    long operator()(void* buffer, std::uint32_t bufferBytes, std::uint32_t* returnedBytes) {
        // Grows before answering, so the length reported by one call is already too small for the
        // next.
        snapshotBytes += growthBytes;
        *returnedBytes = snapshotBytes;
        if (buffer == nullptr) return kStatusInfoLengthMismatch;
        ++dataCalls;
        if (bufferBytes < snapshotBytes) return kStatusInfoLengthMismatch;
        // Writes only the snapshot's own length, leaving the spare room behind it untouched.
        std::memset(buffer, 0xAB, snapshotBytes);
        return kStatusSuccess;
    }
};

TEST(ProcessSnapshotTest, FillKeepsUpWithASystemThatGrowsBetweenCalls) {
    const struct {
        const char* what;
        std::uint32_t startBytes;
        std::uint32_t growthBytes;
    } cases[] = {
        {"a small system", 4'000, GrowingSystem::kEntryBytes},
        {"a busy desktop", 2'000'000, GrowingSystem::kEntryBytes},
        {"many starts at once", 2'000'000, 200'000},
    };
    for (const auto& c : cases) {
        // In the last case the length request reports 2,200,000 bytes and the data request needs
        // 2,400,000. An eighth on top gives 2,475,000, which fits at the first try; 64 KiB on top
        // would give only 2,265,536.
        GrowingSystem system{c.startBytes, c.growthBytes};
        std::vector<unsigned char> buffer;
        EXPECT_TRUE(fillProcessSnapshot(std::ref(system), buffer)) << c.what;
        EXPECT_EQ(system.dataCalls, 1) << c.what;
        EXPECT_EQ(buffer.size(), system.snapshotBytes) << c.what << ": only what was written is kept";
        // The last byte kept carries the fill mark, so the cut did not leave any spare room at the
        // end.
        EXPECT_EQ(buffer.back(), 0xAB) << c.what;
    }
}

}  // namespace
}  // namespace vtl::win
