/*
 * Reads the disk counters and the space of mounted volumes, and leaves it to buildDisks to join
 * them into records. The query is opened by the first sample call, and each call then collects
 * once before reading its arrays. buildDisks calls back into queryVolumeSpace for the drive
 * letters it finds in the instance names.
 */
#include "win/StorageSamplerWin.h"

#include <windows.h>

#include <cstring>

#include "core/ActionEventQueue.h"
#include "core/Logger.h"
#include "win/PdhQuery.h"

namespace vtl::win {

StorageSamplerWin::StorageSamplerWin() : query_(std::make_unique<PdhQuery>()) {}

// Defined here because unique_ptr needs the complete PdhQuery to delete it, and the header only
// declares that type.
StorageSamplerWin::~StorageSamplerWin() = default;

std::vector<DiskMetrics> StorageSamplerWin::sample() {
    if (!query_->setupDone) {
        // Set before opening, so a failed open is neither retried nor announced again.
        query_->setupDone = true;
        if (!query_->open("PhysicalDisk", {"Disk Read Bytes/sec", "Disk Write Bytes/sec", "% Idle Time"})) {
            Logger::instance().log(LogLevel::WARN, "storage", "PhysicalDisk perf counters unavailable");
            ActionEventQueue::instance().push(
                {0, "storage", "PhysicalDisk performance counters unavailable; I/O rates will show Unavailable"});
        }
    }
    if (!query_->collect()) return {};
    // One read per counter: every read of a call comes from the same collection.
    const DiskCounterArrays arrays{query_->readArray(0), query_->readArray(1), query_->readArray(2),
                                   query_->readRawArray(0), query_->readRawArray(1)};
    return buildDisks(arrays, queryVolumeSpace);
}

std::optional<VolumeSpace> queryVolumeSpace(const std::string& rootPath) {
    ULARGE_INTEGER totalBytes{};
    ULARGE_INTEGER freeBytes{};
    // The skipped argument is the free space available to the caller, which a quota may reduce;
    // the free figure used is that of the whole volume.
    if (!GetDiskFreeSpaceExA(rootPath.c_str(), nullptr, &totalBytes, &freeBytes)) return std::nullopt;
    VolumeSpace space;
    space.totalBytes = totalBytes.QuadPart;
    space.freeBytes = freeBytes.QuadPart;
    char fileSystem[64] = {};
    if (GetVolumeInformationA(rootPath.c_str(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem,
                              sizeof fileSystem)) {
        space.fileSystem.assign(fileSystem, strnlen(fileSystem, sizeof fileSystem));
    }
    return space;
}

}  // namespace vtl::win
