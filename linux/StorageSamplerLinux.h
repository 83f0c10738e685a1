#pragma once

#include <vector>

#include "core/TelemetryRecords.h"
#include "linux/LinuxSources.h"
#include "linux/portable/StorageText.h"

// Storage sampling: whole disks from /proc/diskstats with rates against the
// previous call, their mounted file systems from the mount table, sizes from
// statvfs. Used only on the collector thread.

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
};

// The size and free space of the file system mounted at `mountPoint`.
std::optional<VolumeSpace> statvfsSpace(const std::string& mountPoint);

}  // namespace vtl::lnx
