/*
 * Feeds kernel text and hand-made device tables to the storage parsers and to storageRecords,
 * which turns them into one record per disk with its volumes, rates and totals. Nothing here asks
 * the machine: free space comes from a lookup function and time is an argument. Rates need two
 * readings, so the tests call storageRecords twice with the same StorageRateState and a later
 * time. Most of the cases are about which devices count as disks and which disk a mounted file
 * system belongs to.
 */
#include <gtest/gtest.h>

#include <map>

#include "linux/portable/StorageText.h"
#include "tests/linux/LinuxFixtures.h"

namespace vtl::lnx {
namespace {

using test::linuxFixtureText;
// Readings are stamped in nanoseconds; multiples of this give the tests exact intervals without a
// clock.
constexpr std::int64_t kSecondNs = 1'000'000'000;

// Each device has its number, the disk it is a partition of (empty if none) and the devices it is
// stacked on. Here dm-0 leads to nvme0n1p2 and from there to nvme0n1.
BlockDevices laptopDevices() {
    return {{"loop0", {"7:0", "", {}}},          {"loop1", {"7:1", "", {}}},
            {"nvme0n1", {"259:0", "", {}}},      {"nvme0n1p1", {"259:1", "nvme0n1", {}}},
            {"nvme0n1p2", {"259:2", "nvme0n1", {}}}, {"dm-0", {"253:0", "", {"nvme0n1p2"}}}};
}

// The returned function holds its own copy of the map, so it can outlive the argument. A mount
// point that is not in the map yields nullopt, like a file system whose space cannot be read.
VolumeSpaceQuery fixedSpace(std::map<std::string, VolumeSpace> spaces) {
    return [spaces](const std::string& mountPoint) -> std::optional<VolumeSpace> {
        const auto found = spaces.find(mountPoint);
        if (found == spaces.end()) return std::nullopt;
        return found->second;
    };
}

TEST(StorageTextTest, DiskStatsAndMountTable) {
    const auto rows = parseDiskStats(linuxFixtureText("laptop/proc/diskstats"));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[2].name, "nvme0n1");
    EXPECT_EQ(rows[2].majorMinor, "259:0");
    EXPECT_EQ(rows[2].sectorsRead, 19220442u);
    EXPECT_EQ(rows[2].sectorsWritten, 31877204u);
    EXPECT_EQ(rows[2].ioTicksMs, 612400u);
    // A row that ends before the needed counters is dropped, not filled up with zeros.
    EXPECT_EQ(parseDiskStats("8 0 sda 1 2 3\n").size(), 0u);

    const auto mounts = parseMountInfo(linuxFixtureText("laptop/proc/self/mountinfo"));
    ASSERT_EQ(mounts.size(), 14u);
    EXPECT_EQ(mounts[5].mountPoint, "/");
    EXPECT_EQ(mounts[5].majorMinor, "253:0");
    EXPECT_EQ(mounts[5].fileSystem, "ext4");
    EXPECT_EQ(mounts[5].source, "/dev/mapper/nvme0n1p2_crypt");
    EXPECT_EQ(mounts[13].mountPoint, "/media/anna/EFI System");  // \040 undone
    // Optional fields before the separator vary in number.
    const auto bare = parseMountInfo("36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 shared:2 - ext3 /dev/root rw\n");
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].fileSystem, "ext3");
    // After the separator come type, source and options; with the last two missing, the line is
    // skipped.
    EXPECT_TRUE(parseMountInfo("36 35 98:0 /mnt1 /mnt2 rw - ext3\n").empty());
    // The kernel escapes space, tab, line break and backslash in a mount
    // point, but not a carriage return: it is part of the name.
    const auto odd = parseMountInfo("36 35 98:0 / /mnt/a\rb\\040c\\011d\\134 rw - fuse.x me rw\n");
    ASSERT_EQ(odd.size(), 1u);
    // The octal escapes \040, \011 and \134 become a space, a tab and a backslash, while the raw
    // carriage return neither ends the line nor gets lost.
    EXPECT_EQ(odd[0].mountPoint, "/mnt/a\rb c\td\\");
    EXPECT_EQ(odd[0].fileSystem, "fuse.x");
    // A root or mount point named "-" is not the separator.
    const auto dash = parseMountInfo("36 35 98:0 - - rw,noatime master:1 - ext3 /dev/root rw\n");
    ASSERT_EQ(dash.size(), 1u);
    EXPECT_EQ(dash[0].mountPoint, "-");
    EXPECT_EQ(dash[0].fileSystem, "ext3");
}

TEST(StorageTextTest, LaptopDisksAcrossTwoReadings) {
    StorageRateState state;
    // The two numbers are total and free bytes; used is their difference, 500 - 200 = 300 billion
    // for the root.
    const auto space = fixedSpace({{"/", {500'000'000'000, 200'000'000'000}}, {"/boot/efi", {536'870'912, 500'000'000}}});
    const auto mounts = parseMountInfo(linuxFixtureText("laptop/proc/self/mountinfo"));

    const auto first = storageRecords(parseDiskStats(linuxFixtureText("laptop/proc/diskstats")), laptopDevices(),
                                      mounts, space, 5 * kSecondNs, state);
    // dm-0 (the unlocked root) is stacked on nvme0n1p2: its traffic is the
    // disk's already, and its file system belongs to the disk, which also
    // carries the EFI partition; loop devices never count.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].id, "nvme0n1");
    ASSERT_EQ(first[0].volumes.size(), 2u);  // the second mount of the EFI partition does not repeat it
    EXPECT_EQ(first[0].volumes[0].mountPoint, "/");
    EXPECT_EQ(first[0].volumes[0].totalBytes.value, 500'000'000'000u);
    EXPECT_EQ(first[0].volumes[0].usedBytes.value, 300'000'000'000u);
    EXPECT_EQ(first[0].volumes[0].freeBytes.value, 200'000'000'000u);
    EXPECT_EQ(first[0].volumes[1].mountPoint, "/boot/efi");
    EXPECT_EQ(first[0].volumes[1].fileSystem, "vfat");
    // The state was empty before this call, and one reading of the counters gives no rate.
    // Unavailable keeps that apart from a measured 0.
    EXPECT_EQ(first[0].readBytesPerSec.status, MetricStatus::Unavailable);

    const auto second = storageRecords(parseDiskStats(linuxFixtureText("laptop/proc/diskstats-1s-later")),
                                       laptopDevices(), mounts, space, 6 * kSecondNs, state);
    ASSERT_EQ(second.size(), 1u);
    // The counters moved by 4096 sectors of 512 bytes within one second, which makes 2097152 bytes
    // per second; the 1024 sectors written make 524288.
    EXPECT_EQ(second[0].readBytesPerSec.value, 4096u * 512);
    EXPECT_EQ(second[0].writeBytesPerSec.value, 1024u * 512);
    EXPECT_EQ(second[0].readBytesTotal.value - first[0].readBytesTotal.value, 4096u * 512)
        << "the totals move by what the rates measured";
    EXPECT_EQ(second[0].writtenBytesTotal.value - first[0].writtenBytesTotal.value, 1024u * 512);
    ASSERT_TRUE(second[0].busyPercent.available());
    // A quarter of the second between the readings, so 250 ms of busy time.
    EXPECT_DOUBLE_EQ(second[0].busyPercent.value, 25.0);
}

// A file system mounted over another at the same path: one volume, the one
// in sight, so the exposition never holds two identical series.
TEST(StorageTextTest, TwoMountsOverOnePathAreOneVolume) {
    StorageRateState state;
    const BlockDevices devices = {{"sda", {"8:0", "", {}}}, {"sda1", {"8:1", "sda", {}}}, {"sda2", {"8:2", "sda", {}}}};
    // Both partitions belong to sda, so without the rule its record would hold /srv twice. The
    // later line of the table is the mount on top and wins, hence xfs.
    const std::vector<MountEntry> mounts = {{"8:1", "/srv", "ext4", "/dev/sda1"},
                                            {"8:2", "/srv", "xfs", "/dev/sda2"}};
    const auto disks = storageRecords({{"8:0", "sda", 0, 0, 0}}, devices, mounts,
                                      fixedSpace({{"/srv", {100, 40}}}), kSecondNs, state);
    ASSERT_EQ(disks.size(), 1u);
    ASSERT_EQ(disks[0].volumes.size(), 1u);
    EXPECT_EQ(disks[0].volumes[0].fileSystem, "xfs");
}

TEST(StorageTextTest, ServerWithNvmeMirrorsAndAnAnonymousBtrfsDevice) {
    StorageRateState state;
    const BlockDevices devices = {{"nvme0n1", {"259:0", "", {}}},          {"nvme0n1p1", {"259:1", "nvme0n1", {}}},
                                  {"nvme0n1p2", {"259:2", "nvme0n1", {}}}, {"nvme1n1", {"259:3", "", {}}},
                                  {"nvme1n1p1", {"259:4", "nvme1n1", {}}}, {"nvme1n1p2", {"259:5", "nvme1n1", {}}},
                                  {"md0", {"9:0", "", {}}},                {"md1", {"9:1", "", {}}},
                                  {"ram0", {"1:0", "", {}}},               {"sda", {"8:0", "", {}}}};
    const auto space = fixedSpace({{"/", {1000, 400}}, {"/boot/efi", {100, 90}}, {"/srv/data", {5000, 1000}},
                                   {"/var/www", {5000, 1000}}});
    const auto mounts = parseMountInfo(linuxFixtureText("server/proc/self/mountinfo"));
    // Called only to fill the state with the first counters; its result has no rates yet and is
    // ignored.
    storageRecords(parseDiskStats(linuxFixtureText("server/proc/diskstats")), devices, mounts, space, kSecondNs,
                   state);
    // The time moves from 1 s to 3 s, so the counters are spread over two seconds whatever the
    // fixture's name says.
    const auto disks = storageRecords(parseDiskStats(linuxFixtureText("server/proc/diskstats-1s-later")), devices,
                                      mounts, space, 3 * kSecondNs, state);
    std::vector<std::string> ids;
    for (const DiskMetrics& disk : disks) ids.push_back(disk.id);
    // Partitions and ram0 are left out. The md arrays have no underlying devices in this table, so
    // they stand as disks of their own beside the NVMe drives.
    EXPECT_EQ(ids, (std::vector<std::string>{"nvme0n1", "nvme1n1", "md0", "md1", "sda"}));
    EXPECT_EQ(disks[0].volumes.size(), 1u);  // /boot/efi
    EXPECT_TRUE(disks[1].volumes.empty());   // listed for its measured rates
    // 20480 sectors of 512 bytes over two seconds: 5242880 bytes per second. Taking the interval
    // for one second would double it.
    EXPECT_EQ(disks[0].readBytesPerSec.value, 20480u * 512 / 2);
    EXPECT_DOUBLE_EQ(disks[0].busyPercent.value, 50.0);
    ASSERT_EQ(disks[2].volumes.size(), 1u);
    EXPECT_EQ(disks[2].volumes[0].mountPoint, "/");
    // md1's btrfs mounts carry an anonymous device number; the source names
    // the device, and the subvolume mount does not repeat the volume.
    ASSERT_EQ(disks[3].volumes.size(), 1u);
    EXPECT_EQ(disks[3].volumes[0].mountPoint, "/srv/data");
    EXPECT_EQ(disks[3].volumes[0].fileSystem, "btrfs");
    EXPECT_EQ(disks[4].readBytesPerSec.value, 0u);
    // An idle disk has a measured rate of 0, which is Available, unlike the missing rate of a
    // first reading.
    EXPECT_EQ(disks[4].readBytesPerSec.status, MetricStatus::Available);
}

// Encrypted and LVM volumes by their mapper names, as the mount table gives
// them for btrfs (whose device numbers are anonymous), with or without
// /dev/mapper in sight.
TEST(StorageTextTest, DeviceMapperSourcesFoundByTheirNames) {
    StorageRateState state;
    // The last field of a dm entry is its mapper name. /home is resolved in steps: vg-home is
    // dm-1, which sits on dm-0, which sits on nvme0n1p2, a partition of nvme0n1.
    const BlockDevices devices = {{"nvme0n1", {"259:0", "", {}}},
                                  {"nvme0n1p2", {"259:2", "nvme0n1", {}}},
                                  {"dm-0", {"253:0", "", {"nvme0n1p2"}, "cryptroot"}},
                                  {"dm-1", {"253:1", "", {"dm-0"}, "vg-home"}}};
    const std::vector<MountEntry> mounts = {{"0:31", "/", "btrfs", "/dev/mapper/cryptroot"},
                                            {"0:32", "/home", "btrfs", "/dev/mapper/vg-home"},
                                            {"0:33", "/gone", "btrfs", "/dev/mapper/unplugged"}};
    // /gone has an answer for its space, so it can only be missing below because no device carries
    // the name "unplugged".
    const auto disks = storageRecords({{"259:0", "nvme0n1", 0, 0, 0}}, devices, mounts,
                                      fixedSpace({{"/", {100, 40}}, {"/home", {200, 50}}, {"/gone", {1, 1}}}),
                                      kSecondNs, state);
    ASSERT_EQ(disks.size(), 1u);
    std::vector<std::string> mountPoints;
    for (const VolumeMetrics& volume : disks[0].volumes) mountPoints.push_back(volume.mountPoint);
    EXPECT_EQ(mountPoints, (std::vector<std::string>{"/", "/home"}));

    // An unknown mapper name and the bare directory both give an empty name, while kernel names
    // such as dm-1 are found directly.
    const struct {
        const char* source;
        const char* device;
    } names[] = {{"/dev/mapper/cryptroot", "dm-0"}, {"/dev/mapper/vg-home", "dm-1"},
                 {"/dev/mapper/unplugged", ""},      {"/dev/mapper/", ""},
                 {"/dev/dm-1", "dm-1"},              {"/dev/nvme0n1p2", "nvme0n1p2"}};
    for (const auto& n : names) EXPECT_EQ(deviceNameOfSource(n.source, devices), n.device) << n.source;
}

TEST(StorageTextTest, InclusionRules) {
    StorageRateState state;
    const BlockDevices devices = {{"sdb", {"8:16", "", {}}}, {"sdb1", {"8:17", "sdb", {}}}, {"zram0", {"253:0", "", {}}}};
    const std::vector<MountEntry> mounts = {{"8:17", "/media/card", "exfat", "/dev/sdb1"},
                                            {"253:0", "/tmp", "ext4", "/dev/zram0"}};
    const auto noSpace = fixedSpace({});  // an empty card reader answers nothing
    // sdb1 has a row of its own but is a partition, so it must not become a second disk. zram0 has
    // counters and a mount, and is still left out because it lives in memory.
    const std::vector<DiskStatRow> rows = {{"8:16", "sdb", 0, 0, 0}, {"8:17", "sdb1", 0, 0, 0},
                                           {"253:0", "zram0", 10, 10, 0}};
    // At the first reading sdb has neither a volume with known space nor a rate, so there is
    // nothing to show for it.
    EXPECT_TRUE(storageRecords(rows, devices, mounts, noSpace, kSecondNs, state).empty());
    const auto later = storageRecords(rows, devices, mounts, noSpace, 2 * kSecondNs, state);
    // The second reading gives sdb a rate, even if it is 0, and that alone is enough to list it
    // without volumes.
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].id, "sdb");
    EXPECT_TRUE(later[0].volumes.empty());

    EXPECT_EQ(deviceNameOfSource("/dev/sdb1", devices), "sdb1");
    EXPECT_EQ(deviceNameOfSource("tmpfs", devices), "");
    for (const char* name : {"loop7", "ram0", "zram0"}) EXPECT_TRUE(isMemoryBackedDevice(name)) << name;
    for (const char* name : {"sda", "nvme0n1", "md127", "dm-0", "mmcblk0"}) EXPECT_FALSE(isMemoryBackedDevice(name));
}

TEST(StorageTextTest, CounterResetReadsAsNoTraffic) {
    StorageRateState state;
    const std::vector<MountEntry> none;
    const auto space = fixedSpace({});
    // The device table is empty here: a row with no entry in it still counts as a disk.
    storageRecords({{"8:0", "sda", 1000, 1000, 900}}, {}, none, space, kSecondNs, state);
    // The counters fall from 1000 to 10, as when a device is replaced under its name. An unsigned
    // difference would come out as a huge rate, so a step back counts as 0.
    const auto disks = storageRecords({{"8:0", "sda", 10, 10, 0}}, {}, none, space, 2 * kSecondNs, state);
    ASSERT_EQ(disks.size(), 1u);
    EXPECT_EQ(disks[0].readBytesPerSec.value, 0u);
    EXPECT_DOUBLE_EQ(disks[0].busyPercent.value, 0.0);
    EXPECT_EQ(disks[0].readBytesTotal.value, 1000u * 512) << "the total does not go back";
    // Counting goes on from the values after the reset: reads go from 10 to 30 and add 20 sectors
    // to 1000, writes go from 10 to 15 and add 5.
    const auto after = storageRecords({{"8:0", "sda", 30, 15, 0}}, {}, none, space, 3 * kSecondNs, state);
    EXPECT_EQ(after[0].readBytesTotal.value, 1020u * 512);
    EXPECT_EQ(after[0].writtenBytesTotal.value, 1005u * 512);
}

}  // namespace
}  // namespace vtl::lnx
