/*
 * Checks that an image path is read through the caller's reader once per process, told apart by
 * pid plus creation time, and dropped when a listing no longer asks for it. Each test plays
 * enumerations: pathFor for the listed processes, then forgetUnseen to close the round. The
 * reader's call count shows whether an answer came from the cache.
 */
#include <gtest/gtest.h>

#include <string>

#include "sampling/ImagePathCache.h"

namespace vtl::sampling {
namespace {

struct CountingReader {
    int reads = 0;
    std::string answer;
    std::string operator()() {
        ++reads;
        return answer;
    }
};

TEST(ImagePathCacheTest, ReadsEachProcessOnceInItsLife) {
    ImagePathCache cache;
    // Passed with std::ref below, so the count grows in this object; a copy of the functor would
    // leave reads at 0 here.
    CountingReader reader{0, "C:\\Windows\\explorer.exe"};
    for (int enumeration = 0; enumeration < 3; ++enumeration) {
        EXPECT_EQ(cache.pathFor({1234, 500}, std::ref(reader)), "C:\\Windows\\explorer.exe");
        cache.forgetUnseen();
    }
    EXPECT_EQ(reader.reads, 1);

    // Same id, another creation time: a new process, read afresh.
    reader.answer = "C:\\Tools\\other.exe";
    EXPECT_EQ(cache.pathFor({1234, 900}, std::ref(reader)), "C:\\Tools\\other.exe");
    EXPECT_EQ(reader.reads, 2);
}

TEST(ImagePathCacheTest, KeepsAFailedReadToo) {
    ImagePathCache cache;
    CountingReader reader{0, ""};
    EXPECT_EQ(cache.pathFor({4, 1}, std::ref(reader)), "");
    // The empty answer has to outlive a closed round like a path does, so an unreadable process is
    // not tried again at each enumeration.
    cache.forgetUnseen();
    EXPECT_EQ(cache.pathFor({4, 1}, std::ref(reader)), "");
    EXPECT_EQ(reader.reads, 1);
}

TEST(ImagePathCacheTest, ForgetsProcessesThatWereNotListed) {
    ImagePathCache cache;
    CountingReader reader{0, "C:\\a.exe"};
    cache.pathFor({10, 1}, std::ref(reader));
    cache.pathFor({20, 1}, std::ref(reader));
    // Both pids were asked for in this round, so both stay. Being seen counts for one round only:
    // pid 10 is not asked for in the next one and goes at its end.
    cache.forgetUnseen();
    ASSERT_EQ(cache.size(), 2u);

    cache.pathFor({20, 1}, std::ref(reader));
    cache.forgetUnseen();
    EXPECT_EQ(cache.size(), 1u) << "pid 10 exited";
    EXPECT_EQ(reader.reads, 2);

    cache.pathFor({10, 1}, std::ref(reader));
    EXPECT_EQ(reader.reads, 3) << "a forgotten process is read again";
}

}  // namespace
}  // namespace vtl::sampling
