#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win/portable/ChunkedRead.h"

namespace vtl::win {
namespace {

// A source with the service manager's habits: each entry costs a fixed
// number of bytes; a call fills what fits from the resume point and asks for
// the bytes of everything left. `grow` entries join the list after the first
// call, as when a service is installed between the size query and the read.
struct FakeSource {
    std::vector<std::string> names;
    std::vector<std::string> lateNames;
    std::uint32_t entryBytes = 40;
    std::size_t resume = 0;
    int calls = 0;
    std::vector<std::string> read;

    ChunkCall operator()(std::vector<std::uint8_t>& buffer) {
        ++calls;
        ChunkCall call;
        std::size_t room = buffer.size() / entryBytes;
        while (room > 0 && resume < names.size()) {
            read.push_back(names[resume++]);
            ++call.returned;
            --room;
        }
        if (resume == names.size()) {
            call.outcome = ChunkCall::Outcome::Done;
        } else {
            call.outcome = ChunkCall::Outcome::MoreData;
            call.neededBytes = static_cast<std::uint32_t>((names.size() - resume) * entryBytes);
        }
        if (calls == 1) names.insert(names.end(), lateNames.begin(), lateNames.end());
        return call;
    }
};

TEST(ChunkedReadTest, SizeQueryThenOneRead) {
    FakeSource source;
    source.names = {"EventLog", "PlugPlay", "RpcSs", "Spooler"};
    EXPECT_TRUE(readInChunks(std::ref(source)));
    EXPECT_EQ(source.read, source.names);
    EXPECT_EQ(source.calls, 2);
}

TEST(ChunkedReadTest, ListThatGrowsAfterTheSizeQueryIsReadWhole) {
    FakeSource source;
    source.names = {"EventLog", "PlugPlay", "RpcSs"};
    source.lateNames = {"Spooler", "wuauserv"};
    EXPECT_TRUE(readInChunks(std::ref(source)));
    EXPECT_EQ(source.read, (std::vector<std::string>{"EventLog", "PlugPlay", "RpcSs", "Spooler", "wuauserv"}));
    EXPECT_EQ(source.calls, 3);
}

TEST(ChunkedReadTest, EmptyListIsDoneAtOnce) {
    FakeSource source;
    EXPECT_TRUE(readInChunks(std::ref(source)));
    EXPECT_TRUE(source.read.empty());
    EXPECT_EQ(source.calls, 1);
}

TEST(ChunkedReadTest, FailureEndsTheRead) {
    int calls = 0;
    EXPECT_FALSE(readInChunks([&](std::vector<std::uint8_t>& buffer) {
        ++calls;
        ChunkCall call;
        if (buffer.empty()) {
            call.outcome = ChunkCall::Outcome::MoreData;
            call.neededBytes = 64;
        }
        return call;  // Failed once the buffer is there
    }));
    EXPECT_EQ(calls, 2);
}

TEST(ChunkedReadTest, NoProgressWithABigEnoughBufferIsAFailure) {
    int calls = 0;
    EXPECT_FALSE(readInChunks([&](std::vector<std::uint8_t>&) {
        ++calls;
        ChunkCall call;
        call.outcome = ChunkCall::Outcome::MoreData;
        call.neededBytes = 64;
        return call;
    }));
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace vtl::win
