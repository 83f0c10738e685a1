#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/TelemetryRecords.h"
#include "win/portable/CounterSample.h"

// The physical disks and their lettered volumes, read from the PhysicalDisk
// counter arrays. An instance name is the disk number, a space and the drive
// letters on it separated by spaces ("1 D: E:"); "_Total" is the sum of all
// disks and never one of them.

namespace vtl::win {

// The counter arrays of one collection: three formatted, and the raw
// cumulative byte counts behind the two rates.
struct DiskCounterArrays {
    std::vector<CounterSample> readBytesPerSec;
    std::vector<CounterSample> writeBytesPerSec;
    std::vector<CounterSample> idlePercent;
    std::vector<CounterSample> readBytesTotal;
    std::vector<CounterSample> writtenBytesTotal;
};

// Size and file system of one volume, as the volume queries report them.
struct VolumeSpace {
    std::string fileSystem;  // empty when it could not be read
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;
};

// Under a disk quota the total is the user's share while the free figure is
// the whole disk's, so free can exceed total; used is then 0, never a
// wrapped-around difference.
std::uint64_t usedVolumeBytes(const VolumeSpace& space);

// Asked with a root path ("D:\"); nothing when the volume cannot be queried
// (an empty card reader), which leaves that letter out.
using VolumeLookup = std::function<std::optional<VolumeSpace>(const std::string& rootPath)>;

struct DiskInstanceName {
    std::string id;                         // up to the first space
    std::vector<std::string> volumeTokens;  // "D:", "E:": tokens whose second character is ':'
};

// Disk instance names in order of first appearance, once each, without "_Total".
std::vector<std::string> diskInstanceNames(std::span<const CounterSample> samples);

DiskInstanceName splitDiskInstance(const std::string& instance);

// Busy share from the idle share; counters overshoot both ways, so both are
// kept within 0..100.
double busyFromIdle(double idlePercent);

// A disk stays listed when it has a volume or a measured read rate.
bool keepDisk(const DiskMetrics& disk);

// The disk list of one collection, in the order the counters name the disks.
std::vector<DiskMetrics> buildDisks(const DiskCounterArrays& arrays, const VolumeLookup& lookupVolume);

}  // namespace vtl::win
