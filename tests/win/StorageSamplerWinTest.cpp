/*
 * Checks that the storage sampler reports missing disk counters a single time and then stays
 * quiet, and that volume space queries tell a mounted drive from an unused letter. The counter
 * test runs under Wine and skips itself elsewhere, reading the sampler's behaviour from two shared
 * sinks, the captured log and the global event queue.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "core/ActionEventQueue.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WineDetection.h"
#include "win/StorageSamplerWin.h"

namespace vtl::win {
namespace {

TEST(StorageSamplerWinTest, MissingCountersWarnOnceThenStayEmptyAndSilent) {
    if (!test::runningUnderWine()) GTEST_SKIP() << "needs a system without PhysicalDisk counters";
    // The queue is a singleton, so events left by earlier tests would break the exact count of one
    // below.
    ActionEventQueue::instance().drain();
    test::LogCapture capture(LogLevel::DEBUG);
    StorageSamplerWin sampler;

    EXPECT_TRUE(sampler.sample().empty());
    EXPECT_EQ(capture.count("DEBUG pdh: failed to add counter \\PhysicalDisk(*)\\Disk Read Bytes/sec"), 1u);
    EXPECT_EQ(capture.count("WARN storage: PhysicalDisk perf counters unavailable"), 1u);
    EXPECT_EQ(capture.entries().size(), 2u);
    const std::vector<ActionEvent> events = ActionEventQueue::instance().drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, 0);
    EXPECT_EQ(events[0].category, "storage");
    EXPECT_EQ(events[0].message, "PhysicalDisk performance counters unavailable; I/O rates will show Unavailable");

    for (int call = 0; call < 3; ++call) EXPECT_TRUE(sampler.sample().empty());
    EXPECT_EQ(capture.entries().size(), 2u) << "setup is never repeated";
    EXPECT_TRUE(ActionEventQueue::instance().drain().empty());
}

TEST(StorageSamplerWinTest, VolumeSpaceOfTheSystemDrive) {
    const std::optional<VolumeSpace> space = queryVolumeSpace("C:\\");
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(space->totalBytes, 0u);
    EXPECT_LE(space->freeBytes, space->totalBytes);
    EXPECT_FALSE(space->fileSystem.empty());
}

TEST(StorageSamplerWinTest, UnmappedLetterHasNoVolume) {
    const DWORD drives = GetLogicalDrives();
    char letter = 0;
    // Bit n of the mask stands for the letter 'A' + n, so the search runs from 'Y' (bit 24) down
    // to 'D' (bit 3) and takes the first clear bit.
    for (char candidate = 'Y'; candidate > 'C'; --candidate) {
        if ((drives & (1u << (candidate - 'A'))) == 0) {
            letter = candidate;
            break;
        }
    }
    ASSERT_NE(letter, 0) << "every letter is in use";
    EXPECT_FALSE(queryVolumeSpace(std::string(1, letter) + ":\\").has_value());
}

}  // namespace
}  // namespace vtl::win
