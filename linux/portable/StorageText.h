#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/TelemetryRecords.h"
#include "sampling/CounterTotal.h"

// Disks and their mounted file systems from /proc/diskstats,
// /proc/self/mountinfo and the block devices of sysfs. A disk is a whole
// block device (not a partition, loop or RAM device, nor a device stacked on
// others: dm-crypt, LVM, md, whose traffic is already its members'); its
// volumes are the file systems mounted from it, from one of its partitions
// or from a device stacked on them. Rates come from
// two readings: sectors are 512 bytes whatever the device's own sector size,
// and busy is the share of the interval in which the device had I/O in
// flight (io_ticks, in milliseconds).

namespace vtl::lnx {

struct DiskStatRow {
    std::string majorMinor;  // "259:0"
    std::string name;        // "nvme0n1"
    std::uint64_t sectorsRead = 0;
    std::uint64_t sectorsWritten = 0;
    std::uint64_t ioTicksMs = 0;
};

std::vector<DiskStatRow> parseDiskStats(std::string_view diskStats);

struct MountEntry {
    std::string majorMinor;  // as the mount table gives it; 0:N for btrfs and other anonymous devices
    std::string mountPoint;  // with the table's octal escapes (\040 for a space) undone
    std::string fileSystem;
    std::string source;  // "/dev/nvme0n1p2", or whatever a virtual file system names
    std::string superOptions{};  // the file system's own options: "rw,hidepid=invisible,gid=27"
};

std::vector<MountEntry> parseMountInfo(std::string_view mountInfo);

// What sysfs says of one block device: its "maj:min", for a partition the
// disk it belongs to, for a stacked device the devices below it, and for a
// device-mapper device its name (the NAME of /dev/mapper/NAME).
struct BlockDevice {
    std::string majorMinor;
    std::string parentDisk;           // empty for a whole device
    std::vector<std::string> slaves;  // its slaves/ directory: empty for a physical device
    std::string mapperName{};         // its dm/name; empty for any other device
};
using BlockDevices = std::map<std::string, BlockDevice>;  // by device name

struct VolumeSpace {
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;
};
// The size and free space of a mounted file system; nothing when it cannot be queried.
using VolumeSpaceQuery = std::function<std::optional<VolumeSpace>(const std::string& mountPoint)>;

// The device name a mount source names ("/dev/sda1" -> "sda1",
// "/dev/mapper/NAME" -> the "dm-N" of that name among `devices`); empty for
// sources that are not device nodes. A mapper name is found through sysfs,
// not through the link in /dev/mapper, which a service without devices of
// its own does not see.
std::string deviceNameOfSource(std::string_view source, const BlockDevices& devices);

// Loop, RAM and compressed-RAM devices, which are memory rather than disks.
bool isMemoryBackedDevice(std::string_view name);

// Sectors moved by one disk since boot, as totals that never go back.
struct DiskSectorTotals {
    sampling::CounterTotal read;
    sampling::CounterTotal written;
};

struct StorageRateState {
    bool hasPrevious = false;
    std::int64_t previousTimeNs = 0;
    std::map<std::string, DiskStatRow> previousByName;
    std::map<std::string, DiskSectorTotals> totalsByName;
};

// The disks of one reading in diskstats order, each with its volumes in
// mount-table order (one per device: the first mount of a device wins, so
// bind mounts and subvolumes do not repeat it; one per path: of two mounts
// over one path the later, the one in sight, wins). A stacked device's file
// systems belong to the first physical disk at the bottom of its chain. A disk with no volume is
// listed only once its read rate is measured, as on Windows. `state` is
// replaced by this reading.
std::vector<DiskMetrics> storageRecords(const std::vector<DiskStatRow>& rows, const BlockDevices& devices,
                                        const std::vector<MountEntry>& mounts, const VolumeSpaceQuery& spaceOf,
                                        std::int64_t nowNs, StorageRateState& state);

}  // namespace vtl::lnx
