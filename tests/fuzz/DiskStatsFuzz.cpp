// libFuzzer target for /proc/diskstats and mountinfo (the input split at its
// first NUL byte into the two files, a second sample of diskstats after the
// second). The storage records built from them keep busy time in 0..100 and
// used space within the total, and the walk terminates.

#include <cmath>

#include "linux/portable/StorageText.h"
#include "tests/fuzz/FuzzCheck.h"

using vtl::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = vtl::fuzz::partsAtNul(vtl::fuzz::textOf(data, size));
    const auto rows = vtl::lnx::parseDiskStats(parts[0]);
    const auto mounts = vtl::lnx::parseMountInfo(parts.size() > 1 ? parts[1] : "");
    const auto later = vtl::lnx::parseDiskStats(parts.size() > 2 ? parts[2] : parts[0]);
    vtl::lnx::BlockDevices devices;
    for (const auto& row : rows) devices[row.name] = {row.majorMinor, {}};
    const vtl::lnx::VolumeSpaceQuery space = [](const std::string& mountPoint) {
        return std::optional<vtl::lnx::VolumeSpace>({mountPoint.size() * 4096u, mountPoint.size() * 1024u});
    };
    vtl::lnx::StorageRateState state;
    (void)vtl::lnx::storageRecords(rows, devices, mounts, space, 1'000'000'000, state);
    for (const vtl::DiskMetrics& disk : vtl::lnx::storageRecords(later, devices, mounts, space, 1'500'000'000, state)) {
        if (disk.busyPercent.available()) {
            const double busy = disk.busyPercent.value;
            require(std::isfinite(busy) && busy >= 0.0 && busy <= 100.0, "busy time in 0..100");
        }
        for (const vtl::VolumeMetrics& volume : disk.volumes) {
            if (volume.usedBytes.available() && volume.totalBytes.available()) {
                require(volume.usedBytes.value <= volume.totalBytes.value, "used space within the total");
            }
        }
    }
    return 0;
}
