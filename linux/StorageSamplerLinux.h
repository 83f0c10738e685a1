#pragma once

#include <string>
#include <vector>

#include "core/TelemetryRecords.h"
#include "linux/KeptFile.h"
#include "linux/LinuxSources.h"
#include "linux/portable/StorageText.h"

// Storage sampling: whole disks from /proc/diskstats with rates against the
// previous call, their mounted file systems from the mount table (read again
// when the kernel says it changed), sizes from statvfs; the block devices of
// sysfs are read again when the diskstats lines change. Used only on the
// collector thread.

namespace vtl::lnx {

class StorageSamplerLinux {
public:
    // `spaceOf` answers for a mount point; statvfs by default.
    explicit StorageSamplerLinux(LinuxSources sources = {}, VolumeSpaceQuery spaceOf = {});

    // Rates are Unavailable on the first call; disks without a mounted file
    // system appear from the second.
    std::vector<DiskMetrics> sample();

private:
    BlockDevices readBlockDevices() const;

    LinuxSources sources_;
    VolumeSpaceQuery spaceOf_;
    StorageRateState state_;
    std::vector<std::string> deviceNames_;  // "maj:min name" of each diskstats line the devices were read for
    BlockDevices devices_;
    KeptFile diskStats_;
    KeptFile mountInfo_;
    std::vector<MountEntry> mounts_;  // read again when the mount table changes
    std::string text_;
};

// The size and free space of the file system mounted at `mountPoint`.
std::optional<VolumeSpace> statvfsSpace(const std::string& mountPoint);

}  // namespace vtl::lnx
