/*
 * Turns arrays of counter samples into one record per physical disk. The read-rate array supplies
 * the list of instances; each name is split into a disk id and drive letters, the letters are
 * looked up for volume space, and the full name is then matched against all five arrays. The
 * system calls sit behind the lookup callback, so the logic here runs on plain data. A figure with
 * no matching sample keeps the record's default.
 */
#include "win/portable/DiskInstances.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "sampling/WholeBytes.h"

namespace vtl::win {
namespace {

// The last sample of that exact instance name, if any.
const CounterSample* findSample(std::span<const CounterSample> samples, const std::string& instance) {
    const CounterSample* found = nullptr;
    for (const CounterSample& sample : samples) {
        // The scan goes on after a match, so with samples of 10 and 20 under the same name the
        // result is 20.
        if (sample.instance == instance) found = &sample;
    }
    return found;
}

std::vector<VolumeMetrics> volumesOf(const DiskInstanceName& name, const VolumeLookup& lookupVolume) {
    std::vector<VolumeMetrics> volumes;
    for (const std::string& token : name.volumeTokens) {
        // The lookup wants a root path, so the token "C:" becomes "C:\".
        const std::string root = std::string(1, token[0]) + ":\\";
        const std::optional<VolumeSpace> space = lookupVolume(root);
        // A volume whose space cannot be read is left out, but its disk can still be reported.
        if (!space) continue;
        VolumeMetrics volume;
        volume.mountPoint = token + "\\";
        volume.fileSystem = space->fileSystem;
        volume.totalBytes = MetricValue<std::uint64_t>::of(space->totalBytes);
        volume.usedBytes = MetricValue<std::uint64_t>::of(usedVolumeBytes(*space));
        volume.freeBytes = MetricValue<std::uint64_t>::of(space->freeBytes);
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

}  // namespace

std::uint64_t usedVolumeBytes(const VolumeSpace& space) {
    // The values are unsigned, so a free count above the total would wrap to a huge number; total
    // 100 and free 120 give 0.
    return space.totalBytes > space.freeBytes ? space.totalBytes - space.freeBytes : 0;
}

std::vector<std::string> diskInstanceNames(std::span<const CounterSample> samples) {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const CounterSample& sample : samples) {
        // This instance sums up all disks and would otherwise appear as one more disk.
        if (sample.instance == "_Total") continue;
        // Keeps the order of first appearance and lists a repeated name once.
        if (seen.insert(sample.instance).second) names.push_back(sample.instance);
    }
    return names;
}

// For "0 C: D:" the id is "0" and the volume tokens are "C:" and "D:". Without a space the whole
// name is the id and there are no volumes.
DiskInstanceName splitDiskInstance(const std::string& instance) {
    DiskInstanceName name;
    const std::size_t firstSpace = instance.find(' ');
    name.id = instance.substr(0, firstSpace);
    if (firstSpace == std::string::npos) return name;
    std::size_t start = firstSpace + 1;
    // Repeated or trailing spaces produce empty tokens, which the length test drops.
    while (start <= instance.size()) {
        std::size_t end = instance.find(' ', start);
        if (end == std::string::npos) end = instance.size();
        const std::string_view token(instance.data() + start, end - start);
        if (token.size() >= 2 && token[1] == ':') name.volumeTokens.emplace_back(token);
        start = end + 1;
    }
    return name;
}

double busyFromIdle(double idlePercent) {
    // Idle time can come out slightly above 100: 103 is held at 100 and gives 0 busy, while 97.5
    // gives 2.5.
    return std::clamp(100.0 - std::clamp(idlePercent, 0.0, 100.0), 0.0, 100.0);
}

bool keepDisk(const DiskMetrics& disk) { return !disk.volumes.empty() || disk.readBytesPerSec.available(); }

std::vector<DiskMetrics> buildDisks(const DiskCounterArrays& arrays, const VolumeLookup& lookupVolume) {
    std::vector<DiskMetrics> disks;
    // A disk found only in the other arrays gets no record.
    for (const std::string& instance : diskInstanceNames(arrays.readBytesPerSec)) {
        const DiskInstanceName name = splitDiskInstance(instance);
        DiskMetrics disk;
        disk.id = name.id;
        disk.volumes = volumesOf(name, lookupVolume);
        if (const CounterSample* read = findSample(arrays.readBytesPerSec, instance)) {
            disk.readBytesPerSec = MetricValue<std::uint64_t>::of(sampling::wholeBytes(read->value));
        }
        if (const CounterSample* write = findSample(arrays.writeBytesPerSec, instance)) {
            disk.writeBytesPerSec = MetricValue<std::uint64_t>::of(sampling::wholeBytes(write->value));
        }
        if (const CounterSample* idle = findSample(arrays.idlePercent, instance)) {
            disk.busyPercent = MetricValue<double>::of(busyFromIdle(idle->value));
        }
        // The totals come from the raw samples of the same counters that supply the rates.
        if (const CounterSample* read = findSample(arrays.readBytesTotal, instance)) {
            disk.readBytesTotal = MetricValue<std::uint64_t>::of(sampling::wholeBytes(read->value));
        }
        if (const CounterSample* written = findSample(arrays.writtenBytesTotal, instance)) {
            disk.writtenBytesTotal = MetricValue<std::uint64_t>::of(sampling::wholeBytes(written->value));
        }
        if (keepDisk(disk)) disks.push_back(std::move(disk));
    }
    return disks;
}

}  // namespace vtl::win
