/*
 * Exercises the path from raw counter samples to finished disk records: instance names are
 * collected and split into a disk number and volume tokens, idle time is turned into busy time,
 * and disks with nothing to show are dropped. The helpers are checked alone first, then together
 * through buildDisks, which joins several sample arrays by instance name and asks a
 * caller-supplied lookup for the space on each volume. FakeVolumes stands in for that lookup and
 * records the roots it was asked for, so the tests can check the queries as well as the results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "win/portable/DiskInstances.h"

namespace vtl::win {
namespace {

TEST(DiskInstancesTest, SplitsTheDiskNumberFromItsLetters) {
    struct Case {
        std::string instance;
        std::string id;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"1 D: E:", "1", {"D:", "E:"}},
        {"0 C:", "0", {"C:"}},
        {"2", "2", {}},
        {"3  F:", "3", {"F:"}},                            // consecutive spaces give an empty token
        {"4 HarddiskVolume5 G: X", "4", {"G:"}},           // only letter tokens name volumes
        {"5 H:\\mnt", "5", {"H:\\mnt"}},                   // second character ':' is what counts
        {"6 ", "6", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        // The id is the text before the first space, so "2" has an id and no tokens, and an empty
        // name gives an empty id and no tokens.
        const DiskInstanceName name = splitDiskInstance(c.instance);
        EXPECT_EQ(name.id, c.id) << c.instance;
        EXPECT_EQ(name.volumeTokens, c.tokens) << c.instance;
    }
}

TEST(DiskInstancesTest, NamesOnceEachInOrderWithoutTotal) {
    const std::vector<CounterSample> samples = {
        {"_Total", 900}, {"1 D: E:", 1}, {"0 C:", 2}, {"1 D: E:", 3}, {"_total", 4}, {"_Total", 5}};
    // A repeated name keeps its first position, so the second "1 D: E:" adds nothing. The match on
    // "_Total" is case-sensitive, which is why "_total" stays in the list as an ordinary name.
    EXPECT_EQ(diskInstanceNames(samples), (std::vector<std::string>{"1 D: E:", "0 C:", "_total"}));
    EXPECT_TRUE(diskInstanceNames(std::vector<CounterSample>{{"_Total", 1}}).empty());
}

TEST(DiskInstancesTest, IdleShareToBusyShare) {
    // Busy is 100 minus idle, held within 0 to 100: an idle reading of 103.2 would otherwise give
    // -3.2, and one of -1 would give 101.
    const std::pair<double, double> cases[] = {
        {103.2, 0.0}, {-1.0, 100.0}, {100.0, 0.0}, {0.0, 100.0}, {25.0, 75.0}, {99.5, 0.5}};
    for (const auto& [idle, busy] : cases) EXPECT_DOUBLE_EQ(busyFromIdle(idle), busy) << idle;
}

TEST(DiskInstancesTest, DiskStaysWithAVolumeOrAReadRate) {
    DiskMetrics bare;
    EXPECT_FALSE(keepDisk(bare));
    DiskMetrics withRead;
    // A rate of 0 is still a reading: the disk is kept because the value is available, not because
    // it is above zero.
    withRead.readBytesPerSec = MetricValue<std::uint64_t>::of(0);
    EXPECT_TRUE(keepDisk(withRead));
    DiskMetrics withVolume;
    // An empty volume record is enough, since only its presence counts and none of its fields are
    // looked at.
    withVolume.volumes.push_back({});
    EXPECT_TRUE(keepDisk(withVolume));
    DiskMetrics withWriteOnly;
    withWriteOnly.writeBytesPerSec = MetricValue<std::uint64_t>::of(4096);
    withWriteOnly.busyPercent = MetricValue<double>::of(3.0);
    EXPECT_FALSE(keepDisk(withWriteOnly)) << "only the read rate keeps a disk without letters";
}

// A machine with C: on disk 0, D: and E: on disk 1, an empty card reader at
// F: on disk 3 and an unlettered disk 2.
class FakeVolumes {
public:
    // Answers nullopt for a root missing from the map, which is how a drive without a medium looks
    // to buildDisks. The root is recorded before the search, so failed queries show up in asked
    // too.
    std::optional<VolumeSpace> operator()(const std::string& root) {
        asked.push_back(root);
        const auto found = volumes.find(root);
        if (found == volumes.end()) return std::nullopt;
        return found->second;
    }
    std::map<std::string, VolumeSpace> volumes = {
        {"C:\\", {"NTFS", 500'000, 120'000}},
        {"D:\\", {"NTFS", 2'000'000, 1'999'000}},
        {"E:\\", {"", 64'000, 64'000}},  // file system unreadable
    };
    std::vector<std::string> asked;
};

TEST(DiskInstancesTest, BuildsDisksWithVolumesAndRates) {
    DiskCounterArrays arrays;
    // The fraction of 1000.7 is cut off, not rounded, to give 1000. This array names all four
    // disks, and the "_Total" in the middle must not become a fifth.
    arrays.readBytesPerSec = {{"0 C:", 1000.7}, {"1 D: E:", -3.0}, {"_Total", 5000}, {"2", 42.0}, {"3 F:", 1.0}};
    arrays.writeBytesPerSec = {{"0 C:", 10.0}, {"1 D: E:", 20.0}, {"0 C:", 30.0}};
    arrays.idlePercent = {{"1 D: E:", 103.2}, {"0 C:", 60.0}, {"3 F:", -1.0}};
    arrays.readBytesTotal = {{"0 C:", 7'000'000'000.0}, {"_Total", 9e9}};
    arrays.writtenBytesTotal = {{"0 C:", 123'456.0}};
    FakeVolumes fake;
    // std::ref makes buildDisks call this very object. If a copy were called instead, the roots
    // would be recorded in the copy and fake.asked would stay empty here.
    const std::vector<DiskMetrics> disks = buildDisks(arrays, std::ref(fake));

    // Stops the test on a wrong count, because the checks below index disks[0] to disks[3].
    ASSERT_EQ(disks.size(), 4u);
    const DiskMetrics& c = disks[0];
    EXPECT_EQ(c.id, "0");
    EXPECT_EQ(c.readBytesPerSec.value, 1000u);
    EXPECT_EQ(c.writeBytesPerSec.value, 30u) << "a later sample of the same name wins";
    EXPECT_DOUBLE_EQ(c.busyPercent.value, 40.0);
    EXPECT_EQ(c.readBytesTotal.value, 7'000'000'000u);
    EXPECT_EQ(c.writtenBytesTotal.value, 123'456u);
    ASSERT_EQ(c.volumes.size(), 1u);
    EXPECT_EQ(c.volumes[0].mountPoint, "C:\\");
    EXPECT_EQ(c.volumes[0].fileSystem, "NTFS");
    EXPECT_EQ(c.volumes[0].totalBytes.value, 500'000u);
    // Used space is derived, total minus free: 500,000 - 120,000 = 380,000.
    EXPECT_EQ(c.volumes[0].usedBytes.value, 380'000u);
    EXPECT_EQ(c.volumes[0].freeBytes.value, 120'000u);

    const DiskMetrics& de = disks[1];
    EXPECT_EQ(de.id, "1");
    EXPECT_EQ(de.readBytesPerSec.status, MetricStatus::Available);
    EXPECT_EQ(de.readBytesPerSec.value, 0u) << "a negative rate reads as 0";
    EXPECT_DOUBLE_EQ(de.busyPercent.value, 0.0);
    ASSERT_EQ(de.volumes.size(), 2u);
    EXPECT_EQ(de.volumes[0].mountPoint, "D:\\");
    EXPECT_EQ(de.volumes[1].mountPoint, "E:\\");
    // A volume whose file system name is empty is still listed, with its sizes intact.
    EXPECT_EQ(de.volumes[1].fileSystem, "");
    EXPECT_EQ(de.volumes[1].usedBytes.value, 0u);

    const DiskMetrics& bare = disks[2];
    EXPECT_EQ(bare.id, "2");
    EXPECT_TRUE(bare.volumes.empty());
    EXPECT_EQ(bare.readBytesPerSec.value, 42u);
    EXPECT_EQ(bare.writeBytesPerSec.status, MetricStatus::Unavailable) << "no write sample for it";
    EXPECT_EQ(bare.busyPercent.status, MetricStatus::Unavailable);
    EXPECT_EQ(bare.readBytesTotal.status, MetricStatus::Unavailable) << "no raw count for it";

    const DiskMetrics& reader = disks[3];
    EXPECT_EQ(reader.id, "3");
    // The failed lookup removes the volume but not the disk, which its read rate of 1.0 keeps in
    // the list.
    EXPECT_TRUE(reader.volumes.empty()) << "F: could not be queried";
    EXPECT_DOUBLE_EQ(reader.busyPercent.value, 100.0);

    // Each letter token gets a trailing backslash to form the root, and is looked up once even
    // though its instance occurs in several arrays. Disk 2 has no letters and so causes no query.
    EXPECT_EQ(fake.asked, (std::vector<std::string>{"C:\\", "D:\\", "E:\\", "F:\\"}));
}

TEST(DiskInstancesTest, UsedBytesNeverWrapUnderAQuota) {
    // The total is limited by the user's quota, the free figure is the disk's.
    const struct {
        const char* what;
        std::uint64_t total, free, used;
    } cases[] = {
        {"ordinary volume", 500'000, 120'000, 380'000},
        {"free beyond the quota", 100'000, 750'000, 0},
        {"quota used up exactly", 100'000, 100'000, 0},
        {"full volume", 64'000, 0, 64'000},
        {"largest figures", UINT64_MAX, 1, UINT64_MAX - 1},
        {"nothing at all", 0, 0, 0},
    };
    for (const auto& c : cases) {
        DiskCounterArrays arrays;
        arrays.readBytesPerSec = {{"0 C:", 1.0}};
        // Gives the same answer for whatever root is asked, so the figures of the current case are
        // the only thing that varies.
        const auto lookup = [&](const std::string&) { return std::optional<VolumeSpace>({"NTFS", c.total, c.free}); };
        const std::vector<DiskMetrics> disks = buildDisks(arrays, lookup);
        ASSERT_EQ(disks.size(), 1u) << c.what;
        ASSERT_EQ(disks[0].volumes.size(), 1u) << c.what;
        const VolumeMetrics& volume = disks[0].volumes[0];
        EXPECT_EQ(volume.usedBytes.status, MetricStatus::Available) << c.what;
        EXPECT_EQ(volume.usedBytes.value, c.used) << c.what;
        EXPECT_EQ(volume.totalBytes.value, c.total) << c.what << ": the total stays as reported";
        EXPECT_EQ(volume.freeBytes.value, c.free) << c.what << ": the free figure stays as reported";
    }
}

TEST(DiskInstancesTest, OnlyTotalGivesNoDisks) {
    DiskCounterArrays arrays;
    arrays.readBytesPerSec = {{"_Total", 5000}};
    arrays.writeBytesPerSec = {{"_Total", 5000}};
    FakeVolumes fake;
    EXPECT_TRUE(buildDisks(arrays, std::ref(fake)).empty());
    EXPECT_TRUE(buildDisks({}, std::ref(fake)).empty());
    // The total's name must be filtered out before volumes are looked up, so no query at all is
    // expected.
    EXPECT_TRUE(fake.asked.empty());
}

}  // namespace
}  // namespace vtl::win
