/*
 * Parses the kernel's disk statistics and mount table and joins them with the block device map
 * into records per disk. parseDiskStats() and parseMountInfo() drop lines they cannot use;
 * storageRecords() takes their rows, groups the mounted volumes under the disk at the bottom of
 * each device chain, and measures rates against the state left by the previous call. The caller
 * must hand the same StorageRateState to successive calls, since it holds the last counters, their
 * time and the running totals.
 */
#include "linux/portable/StorageText.h"

#include <algorithm>
#include <set>
#include <utility>

#include "linux/portable/TextFields.h"
#include "sampling/NetworkRates.h"

namespace vtl::lnx {

namespace {

constexpr std::uint64_t kSectorBytes = 512;

// "\040" and the other octal escapes of the mount table.
std::string unescapeMountField(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape needs three characters after the backslash, hence the bound; a shorter or
        // non-octal sequence is copied as it stands. For \040 the sum is 0 * 64 + 4 * 8 + 0 = 32,
        // a space, and i then moves past the digits.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                text.push_back(static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0')));
                i += 3;
                continue;
            }
        }
        text.push_back(field[i]);
    }
    return text;
}

MetricValue<std::uint64_t> byteRate(std::uint64_t previousSectors, std::uint64_t sectors, double elapsedSeconds) {
    const std::uint64_t previousBytes = previousSectors * kSectorBytes;
    return MetricValue<std::uint64_t>::of(sampling::counterRate(previousBytes, sectors * kSectorBytes, elapsedSeconds));
}

// A counter that went back counts as no busy time, because the unsigned subtraction would wrap.
// 250 ms busy in 1 s gives 250 / 1000 * 100 = 25 percent, and the clamp holds a busy time longer
// than the interval at 100. elapsedSeconds must be above zero, which storageRecords() checks
// before calling.
MetricValue<double> busyShare(std::uint64_t previousTicksMs, std::uint64_t ticksMs, double elapsedSeconds) {
    const double busyMs = ticksMs > previousTicksMs ? static_cast<double>(ticksMs - previousTicksMs) : 0.0;
    return MetricValue<double>::of(std::clamp(busyMs / (elapsedSeconds * 1000.0) * 100.0, 0.0, 100.0));
}

// The physical disk a device name belongs to: a partition's disk, or the
// one below a stacked device (LVM on dm-crypt on a partition is three deep;
// the limit stops a malformed loop).
std::string diskOf(const std::string& name, const BlockDevices& devices, int depth = 0) {
    const auto device = devices.find(name);
    if (device == devices.end()) return name;
    // The parent is tested before the slaves, so the walk ends at a partition. With dm-1 on dm-0
    // on sda2, two steps down the slaves reach sda2, whose parent sda is the answer. A name absent
    // from the map is returned unchanged.
    if (!device->second.parentDisk.empty()) return device->second.parentDisk;
    if (device->second.slaves.empty() || depth >= 8) return name;
    return diskOf(device->second.slaves.front(), devices, depth + 1);
}

// Device name by "maj:min", for mounts that name their device by number.
std::map<std::string, std::string> namesByNumber(const BlockDevices& devices) {
    std::map<std::string, std::string> names;
    for (const auto& [name, device] : devices) names.emplace(device.majorMinor, name);
    return names;
}

// The volumes of each disk, by disk name.
std::map<std::string, std::vector<VolumeMetrics>> volumesByDisk(const BlockDevices& devices,
                                                                const std::vector<MountEntry>& mounts,
                                                                const VolumeSpaceQuery& spaceOf) {
    const std::map<std::string, std::string> byNumber = namesByNumber(devices);
    std::map<std::string, std::vector<VolumeMetrics>> volumes;
    std::set<std::string> devicesSeen;
    // Of two mounts over one path only the later is in sight.
    std::map<std::string, std::size_t> lastOverPath;
    for (std::size_t i = 0; i < mounts.size(); ++i) lastOverPath[mounts[i].mountPoint] = i;
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        const MountEntry& mount = mounts[i];
        if (lastOverPath[mount.mountPoint] != i) continue;
        std::string device;
        // The device number is tried first. A mount with an anonymous number such as 0:N matches
        // no block device, so its source name is used instead, and that must be a key of the map
        // or the mount is passed over.
        if (const auto named = byNumber.find(mount.majorMinor); named != byNumber.end()) {
            device = named->second;
        } else {
            device = deviceNameOfSource(mount.source, devices);
            if (!devices.contains(device)) continue;
        }
        // Comes after the test for the mount in sight, so that a mount covered by another does not
        // claim its device. The claim stands even if the space query below returns nothing.
        if (!devicesSeen.insert(device).second) continue;
        const std::optional<VolumeSpace> space = spaceOf(mount.mountPoint);
        if (!space) continue;
        VolumeMetrics volume;
        volume.mountPoint = mount.mountPoint;
        volume.fileSystem = mount.fileSystem;
        // Free space is capped at the total so that the subtraction for the used bytes cannot wrap
        // below zero.
        const std::uint64_t free = std::min(space->freeBytes, space->totalBytes);
        volume.totalBytes = MetricValue<std::uint64_t>::of(space->totalBytes);
        volume.usedBytes = MetricValue<std::uint64_t>::of(space->totalBytes - free);
        volume.freeBytes = MetricValue<std::uint64_t>::of(free);
        volumes[diskOf(device, devices)].push_back(std::move(volume));
    }
    return volumes;
}

}  // namespace

std::vector<DiskStatRow> parseDiskStats(std::string_view diskStats) {
    std::vector<DiskStatRow> rows;
    forEachLine(diskStats, [&](std::string_view line) {
        // major minor name, then reads merged sectorsRead msRead, writes merged
        // sectorsWritten msWritten, inFlight ioTicks weightedTicks, ...
        const std::vector<std::string_view> fields = columns(line);
        if (fields.size() < 14) return;
        const auto sectorsRead = unsignedFrom(fields[5]);
        const auto sectorsWritten = unsignedFrom(fields[9]);
        const auto ioTicks = unsignedFrom(fields[12]);
        // One unreadable counter drops the whole row; a zero in its place would look like a
        // counter that had been reset.
        if (!sectorsRead || !sectorsWritten || !ioTicks) return;
        rows.push_back({std::string(fields[0]) + ":" + std::string(fields[1]), std::string(fields[2]), *sectorsRead,
                        *sectorsWritten, *ioTicks});
    });
    return rows;
}

std::vector<MountEntry> parseMountInfo(std::string_view mountInfo) {
    std::vector<MountEntry> mounts;
    forEachLine(mountInfo, [&](std::string_view line) {
        // id parent maj:min root mountPoint options [optional fields...] - type source superOptions
        const std::vector<std::string_view> fields = spaceSeparatedFields(line);
        if (fields.size() < 9) return;
        // The separator is looked for only after the six fixed fields: a root
        // or mount point may itself be a directory named "-".
        const auto separator = std::find(fields.begin() + 6, fields.end(), "-");
        // Without a "-" the search returns the end and the distance is 0, so this test rejects
        // that line too. Three elements, the separator, type and source, must be there before
        // separator[1] and separator[2] are read; the super options are optional.
        if (fields.end() - separator < 3) return;
        mounts.push_back({std::string(fields[2]), unescapeMountField(fields[4]), unescapeMountField(separator[1]),
                          unescapeMountField(separator[2]),
                          fields.end() - separator > 3 ? unescapeMountField(separator[3]) : std::string()});
    });
    return mounts;
}

std::string deviceNameOfSource(std::string_view source, const BlockDevices& devices) {
    constexpr std::string_view kMapper = "/dev/mapper/";
    if (source.starts_with(kMapper)) {
        const std::string_view name = source.substr(kMapper.size());
        // An empty name must not reach the search: devices outside the device mapper have an empty
        // mapperName, and the first of them would match.
        if (name.empty()) return {};
        const auto found = std::find_if(devices.begin(), devices.end(),
                                        [&](const auto& entry) { return entry.second.mapperName == name; });
        return found == devices.end() ? std::string() : found->first;
    }
    if (!source.starts_with("/dev/")) return {};
    // Only the last path component is kept and it is not checked against the map here;
    // volumesByDisk() does that.
    const std::size_t slash = source.rfind('/');
    return std::string(source.substr(slash + 1));
}

bool isMemoryBackedDevice(std::string_view name) {
    return name.starts_with("loop") || name.starts_with("ram") || name.starts_with("zram");
}

std::vector<DiskMetrics> storageRecords(const std::vector<DiskStatRow>& rows, const BlockDevices& devices,
                                        const std::vector<MountEntry>& mounts, const VolumeSpaceQuery& spaceOf,
                                        std::int64_t nowNs, StorageRateState& state) {
    const double elapsedSeconds =
        state.hasPrevious ? static_cast<double>(nowNs - state.previousTimeNs) / 1e9 : 0.0;
    // Both maps are emptied here and refilled only from the rows kept below. A disk missing from
    // one reading therefore loses its baseline and its totals, and starts afresh if it returns.
    std::map<std::string, DiskStatRow> previous = std::exchange(state.previousByName, {});
    std::map<std::string, DiskSectorTotals> previousTotals = std::exchange(state.totalsByName, {});
    std::map<std::string, std::vector<VolumeMetrics>> volumes = volumesByDisk(devices, mounts, spaceOf);

    std::vector<DiskMetrics> disks;
    for (const DiskStatRow& row : rows) {
        if (isMemoryBackedDevice(row.name)) continue;
        // A device the map does not know is not skipped: it is treated as a whole disk.
        if (const auto device = devices.find(row.name);
            device != devices.end() && (!device->second.parentDisk.empty() || !device->second.slaves.empty())) {
            continue;  // a partition, or a device stacked on others
        }
        DiskMetrics disk;
        disk.id = row.name;
        if (const auto before = previous.find(row.name); before != previous.end() && elapsedSeconds > 0.0) {
            disk.readBytesPerSec = byteRate(before->second.sectorsRead, row.sectorsRead, elapsedSeconds);
            disk.writeBytesPerSec = byteRate(before->second.sectorsWritten, row.sectorsWritten, elapsedSeconds);
            disk.busyPercent = busyShare(before->second.ioTicksMs, row.ioTicksMs, elapsedSeconds);
        }
        // Saved before the disk can be left out further down, so that a disk without volumes,
        // omitted on its first reading, can have its rate measured on the next.
        state.previousByName.emplace(row.name, row);
        // For a new disk the lookup in previousTotals creates a fresh total. The reference is
        // bound to the copy in the state, so the advance() calls below update what the next call
        // will pick up.
        DiskSectorTotals& totals = state.totalsByName[row.name] = previousTotals[row.name];
        disk.readBytesTotal = MetricValue<std::uint64_t>::of(totals.read.advance(row.sectorsRead) * kSectorBytes);
        disk.writtenBytesTotal =
            MetricValue<std::uint64_t>::of(totals.written.advance(row.sectorsWritten) * kSectorBytes);
        if (auto own = volumes.find(row.name); own != volumes.end()) disk.volumes = std::move(own->second);
        if (disk.volumes.empty() && !disk.readBytesPerSec.available()) continue;
        disks.push_back(std::move(disk));
    }
    state.hasPrevious = true;
    state.previousTimeNs = nowNs;
    return disks;
}

}  // namespace vtl::lnx
