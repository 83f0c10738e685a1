#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/TelemetryRecords.h"
#include "win/portable/DiskInstances.h"

// Storage sampling over the PhysicalDisk performance counters, whose instance
// names give both the disks and the lettered volumes on each. Used only on
// the collector thread. The counter query is set up on the first call and
// never again; without counters every call returns an empty list.

namespace vtl::win {

struct PdhQuery;

class StorageSamplerWin {
public:
    StorageSamplerWin();
    ~StorageSamplerWin();
    StorageSamplerWin(const StorageSamplerWin&) = delete;
    StorageSamplerWin& operator=(const StorageSamplerWin&) = delete;

    // Empty on the first call (it primes the rate counters), then one entry
    // per physical disk.
    std::vector<DiskMetrics> sample();

private:
    std::unique_ptr<PdhQuery> query_;
};

// Size, free space and file system of the volume at a root path ("C:\");
// nothing when its free space cannot be read.
std::optional<VolumeSpace> queryVolumeSpace(const std::string& rootPath);

}  // namespace vtl::win
