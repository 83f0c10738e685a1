#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "tests/support/UiFixture.h"

namespace vtl {

// A busy desktop: 1000 processes, each started by one of the first 50 (so
// the tree is a few levels deep), all measured, as publication `sequence`.
inline std::shared_ptr<const SystemSnapshot> thousandProcesses(std::uint64_t sequence = 1) {
    auto snapshot = std::make_shared<SystemSnapshot>(*testing::snapshotNumbered(sequence));
    for (std::uint32_t i = 0; i < 1000; ++i) {
        ProcessInfo& process = snapshot->processes.emplace_back();
        process.pid = 4 * (i + 1);
        process.parentPid = i == 0 ? 0 : 4 * (1 + (i * 7919u) % std::min(i, 50u));
        process.name = "process-" + std::to_string(i) + ".exe";
        process.imagePath = "C:\\Program Files\\Vendor\\Product\\" + process.name;
        process.user = i % 3 == 0 ? "NT AUTHORITY\\SYSTEM" : "DESKTOP-01\\alice";
        process.cpuPercent = MetricValue<double>::of(static_cast<double>((i * 37u) % 1000) / 10.0);
        process.workingSetBytes = MetricValue<std::uint64_t>::of(1'048'576ull * ((i * 13u) % 500));
        process.ioReadBytes = MetricValue<std::uint64_t>::of(4096ull * (i % 9));
        process.ioWriteBytes = MetricValue<std::uint64_t>::of(1024ull * (i % 5));
        process.threadCount = MetricValue<std::uint32_t>::of(1 + i % 40);
    }
    return snapshot;
}

}  // namespace vtl
