/*
 * Builds fixed input for tests that render metrics: one snapshot with known figures and a pair of
 * insights. Nothing is measured. Each call fills a fresh object and hands it over by value, so a
 * test may alter its own copy. Many figures agree with one another, parts adding up to totals, so
 * a change to one may call for a change to its neighbours.
 */
#include "tests/support/ExpositionSnapshots.h"

#include "tests/support/ListsRead.h"

namespace vtl::test {

namespace {

using U64 = MetricValue<std::uint64_t>;
using Real = MetricValue<double>;

}  // namespace

SystemSnapshot fullSnapshot() {
    SystemSnapshot snapshot;
    snapshot.sequence = 42;
    snapshot.steadyTime = kPublishedAtNs;
    CpuMetrics& cpu = snapshot.cpu;
    cpu.utilization = Real::of(25.0);
    cpu.frequencyKHz = U64::of(3'600'000);
    // The cores average 31.25, not the 25.0 given for the whole, so the two sources cannot be
    // mistaken for each other.
    cpu.cores = {{0, Real::of(50.0), U64::of(3'600'000)}, {1, Real::of(12.5), U64::of(2'400'000)}};
    cpu.logicalProcessors = MetricValue<std::uint32_t>::of(2);
    cpu.packages = MetricValue<std::uint32_t>::of(1);
    cpu.physicalCores = MetricValue<std::uint32_t>::of(1);
    cpu.l3CacheBytes = U64::of(8 << 20);
    cpu.name = "Test CPU";
    // Entries go by position. The 0.0 ones are measured zeros, not missing values.
    cpu.secondsByMode = {Real::of(3183.5), Real::of(15.11), Real::of(912.8), Real::of(64324.46),
                         Real::of(176.26), Real::of(0.0), Real::of(27.78), Real::of(0.0)};
    MemoryMetrics& memory = snapshot.memory;
    // Of 16 GiB, 4 are used and 12 available, which makes the 25 percent below; the commit limit
    // of 20 is memory plus the 4 GiB page file. The ull suffix matters: 16 << 30 does not fit a
    // 32-bit int.
    memory.totalBytes = U64::of(16ull << 30);
    memory.usedBytes = U64::of(4ull << 30);
    memory.availableBytes = U64::of(12ull << 30);
    memory.cachedBytes = U64::of(1ull << 30);
    memory.committedBytes = U64::of(6ull << 30);
    memory.commitLimitBytes = U64::of(20ull << 30);
    memory.pagefileUsedBytes = U64::of(512ull << 20);
    memory.pagefileTotalBytes = U64::of(4ull << 30);
    memory.loadPercent = Real::of(25.0);
    // The first number needs more than 32 bits, so it would come out changed if it were narrowed.
    snapshot.gpus = {{0x1'0000'0002, "Test GPU", Real::of(10.0), U64::of(1ull << 30), U64::of(8ull << 30)}};
    snapshot.storage = {{"0", U64::of(1 << 20), U64::of(1 << 19), Real::of(5.0),
                         {{"C:\\", "NTFS", U64::of(500'000'000'000), U64::of(200'000'000'000), U64::of(300'000'000'000)},
                          {"D:\\", "FAT32", U64::of(1000), U64::of(400), U64::of(600)}}}};
    // The braces above stop short of the running totals, so these are set by name.
    snapshot.storage[0].readBytesTotal = U64::of(7'000'000'000);
    snapshot.storage[0].writtenBytesTotal = U64::of(123'456);
    snapshot.network = {{"3", "Ethernet", U64::of(1000), U64::of(2000), U64::of(1000), true, {"192.0.2.7"}},
                        {"7", "Wi-Fi", U64::of(0), U64::of(0), U64::of(300), false, {}}};
    snapshot.network[0].rxBytesTotal = U64::of(18'446'744'073'709'551'615ull);  // exact, not rounded to a double
    snapshot.network[0].txBytesTotal = U64::of(2000);
    snapshot.network[1].rxBytesTotal = U64::of(0);
    snapshot.network[1].txBytesTotal = U64::of(0);
    snapshot.power = {Real::of(80.0), U64::of(3600), MetricValue<bool>::of(true)};
    snapshot.thermals = {{"acpi-thermal-0", "Thermal zone 0", Real::of(45.5)}};
    snapshot.processes.resize(3);
    // Two measured and one not running.
    const struct {
        const char *name, *displayName, *state;
        Real cpuSeconds;
        U64 memoryBytes;
    } services[] = {
        {"Spooler", "Print Spooler", "Running", Real::of(12.5), U64::of(64ull << 20)},
        {"EventLog", "Event Log", "Running", Real::of(3.25), U64::of(16ull << 20)},
        {"Fax", "Fax", "Stopped", Real::missing(MetricStatus::NotSupported), U64::missing(MetricStatus::NotSupported)},
    };
    for (const auto& listed : services) {
        // The next emplace_back may move the list and invalidate this reference, so it is taken
        // anew each round.
        ServiceInfo& service = snapshot.services.emplace_back();
        service.name = listed.name;
        service.displayName = listed.displayName;
        service.state = listed.state;
        service.cpuSeconds = listed.cpuSeconds;
        service.memoryBytes = listed.memoryBytes;
    }
    // Both limits lie below the machine's own figures: 1.5 of 2 processors and 2 of 16 GiB. Use is
    // half of the one and three quarters of the other.
    cpu.allowedCores = Real::of(1.5);
    cpu.groupCores = Real::of(0.75);
    memory.limitBytes = U64::of(2ull << 30);
    memory.groupUsedBytes = U64::of(1536ull << 20);
    snapshot.startupItems.resize(3);
    snapshot.startupItems[0].enabled = true;
    snapshot.startupItems[2].enabled = true;
    snapshot.sessions.resize(2);
    snapshot.connections.resize(4);
    snapshot.connections[0].state = TcpState::Listen;
    snapshot.connections[1].state = TcpState::Established;
    snapshot.connections[2].state = TcpState::Established;
    snapshot.connections[3].protocol = TransportProtocol::Udp;
    // Filling a list does not mark it as read; the statuses are separate fields.
    markListsRead(snapshot);
    return snapshot;
}

std::vector<Insight> twoInsights() {
    return {makeInsight("cpu.critical", "cpu", InsightSeverity::Critical, 1.0, "CPU saturated", ""),
            makeInsight("memory.growth", "memory", InsightSeverity::Warning, 0.8, "Memory growing", "")};
}

}  // namespace vtl::test
