#include "linux/StorageSamplerLinux.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <utility>

#include "linux/FileText.h"
#include "linux/MountTableChange.h"
#include "linux/portable/TextFields.h"

namespace vtl::lnx {

namespace {

// A mount whose device number names no block device (btrfs gives every
// mount an anonymous one) is found by its source instead; a source under
// /dev/disk/by-* is a link to the device node. One under /dev/mapper is
// found by its name in sysfs (see deviceNameOfSource).
void resolveSources(std::vector<MountEntry>& mounts) {
    for (MountEntry& mount : mounts) {
        if (!mount.source.starts_with("/dev/") || mount.source.starts_with("/dev/mapper/")) continue;
        char resolved[PATH_MAX];
        if (::realpath(mount.source.c_str(), resolved) != nullptr) mount.source = resolved;
    }
}

}  // namespace

std::optional<VolumeSpace> statvfsSpace(const std::string& mountPoint) {
    struct statvfs figures {};
    if (::statvfs(mountPoint.c_str(), &figures) != 0) return std::nullopt;
    return VolumeSpace{static_cast<std::uint64_t>(figures.f_blocks) * figures.f_frsize,
                       static_cast<std::uint64_t>(figures.f_bfree) * figures.f_frsize};
}

StorageSamplerLinux::StorageSamplerLinux(LinuxSources sources, VolumeSpaceQuery spaceOf)
    : sources_(std::move(sources)),
      spaceOf_(spaceOf ? std::move(spaceOf) : VolumeSpaceQuery(&statvfsSpace)),
      diskStats_(sources_.proc("diskstats"), KeptFile::Generated::ByRecord),
      mountInfo_(sources_.proc("self/mountinfo"), KeptFile::Generated::ByRecord) {}

BlockDevices StorageSamplerLinux::readBlockDevices() const {
    const std::string classBlock = sources_.sys("class/block");
    const std::vector<std::string> names = directoryEntries(classBlock);
    BlockDevices devices;
    std::vector<std::string> wholeDevices;
    std::string text;
    for (const std::string& name : names) {
        const std::string directory = classBlock + "/" + name;
        if (readGeneratedInto(directory + "/dev", text) != 0) continue;
        const bool isPartition = ::access((directory + "/partition").c_str(), F_OK) == 0;
        devices[name].majorMinor = std::string(trimmed(text));
        if (name.starts_with("dm-") && readGeneratedInto(directory + "/dm/name", text) == 0) {
            devices[name].mapperName = std::string(trimmed(text));
        }
        if (!isPartition) wholeDevices.push_back(name);
    }
    // A disk's own directory holds one directory per partition; a stacked
    // device's slaves/ one link per device below it.
    for (const std::string& disk : wholeDevices) {
        for (const std::string& entry : directoryEntries(classBlock + "/" + disk)) {
            const auto partition = devices.find(entry);
            if (partition != devices.end() && entry != disk) partition->second.parentDisk = disk;
        }
        for (const std::string& below : directoryEntries(classBlock + "/" + disk + "/slaves")) {
            if (devices.contains(below)) devices[disk].slaves.push_back(below);
        }
    }
    return devices;
}

std::vector<DiskMetrics> StorageSamplerLinux::sample() {
    if (diskStats_.read(text_) != 0) return {};
    std::vector<DiskStatRow> rows = parseDiskStats(text_);
    // Devices come and go (a card inserted, a partition added) together with
    // their diskstats lines; until the lines change the devices stand.
    std::vector<std::string> names;
    names.reserve(rows.size());
    for (const DiskStatRow& row : rows) names.push_back(row.majorMinor + " " + row.name);
    if (names != deviceNames_) {
        devices_ = readBlockDevices();
        deviceNames_ = std::move(names);
    }
    if (mountTableMayHaveChanged(mountInfo_.descriptor())) {
        mountInfo_.read(text_);
        mounts_ = parseMountInfo(text_);
        resolveSources(mounts_);
    }
    return storageRecords(rows, devices_, mounts_, spaceOf_, sources_.steadyNs(), state_);
}

}  // namespace vtl::lnx
