/*
 * Runs the CPU, memory, storage, network, power, thermal and graphics samplers against recorded
 * trees of a laptop, a server and a container. A test builds a sampler on the sources of a
 * TreeSources, changes files through its tree and moves nowNs by hand, so rates and refresh
 * intervals come out exact without waiting. Rates need two calls of sample on the same object: the
 * first sets the baseline, the second measures against it. Where a figure is missing the status is
 * checked, because NotSupported, Unavailable and ProviderError say different things.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "core/ActionEventQueue.h"
#include "linux/SystemMetricsProviderLinux.h"
#include "tests/linux/LinuxFixtures.h"
#include "tests/support/LogCapture.h"

// The samplers' reads over whole fixture trees: the files they open, the
// directories they walk and the links between them, as the kernel lays them
// out on each kind of machine.

namespace vtl::lnx {
namespace {

using test::FixtureTreeCopy;
// The unit of nowNs, which the tests move in fractions and multiples of a second.
constexpr std::int64_t kSecondNs = 1'000'000'000;

using TreeSources = test::FixtureSources;

TEST(SystemMetricsLinuxTest, LaptopCpuWithCpufreqClocks) {
    TreeSources laptop("laptop");
    CpuSamplerLinux cpu(laptop.sources);
    const CpuMetrics first = cpu.sample();
    // Utilisation is the growth between two readings of /proc/stat, so the first sample has none
    // to give, while the fixed facts about the processor are there at once.
    EXPECT_EQ(first.utilization.status, MetricStatus::Unavailable);
    EXPECT_EQ(first.logicalProcessors.value, 8u);
    EXPECT_EQ(first.packages.value, 1u);
    // Four cores with two threads each make the eight logical processors above.
    EXPECT_EQ(first.physicalCores.value, 4u);
    EXPECT_EQ(first.l3CacheBytes.value, 8192u * 1024);
    EXPECT_EQ(first.name, "Intel(R) Core(TM) i7-8565U CPU @ 1.80GHz");
    EXPECT_EQ(first.frequencyKHz.value, 1799996u);
    ASSERT_EQ(first.cores.size(), 8u);
    EXPECT_EQ(first.cores[2].frequencyKHz.value, 3600124u);

    // Only the counters move here, not nowNs: utilisation follows from the growth of the tick
    // counts themselves and needs no clock.
    laptop.tree.advance("proc/stat", "proc/stat-1s-later");
    const CpuMetrics second = cpu.sample();
    ASSERT_TRUE(second.utilization.available());
    EXPECT_DOUBLE_EQ(second.utilization.value, 35.625);
    EXPECT_DOUBLE_EQ(second.cores[2].utilization.value, 100.0);
}

// Utilisation five times a second, clock speeds (a file per processor) at
// most once a second.
TEST(SystemMetricsLinuxTest, ClockSpeedsAreReadAtMostOnceASecond) {
    TreeSources laptop("laptop");
    CpuSamplerLinux cpu(laptop.sources);
    ASSERT_EQ(cpu.sample().cores.at(2).frequencyKHz.value, 3600124u);
    // The new speed is on disk before the next sample, so whether it shows depends on the clock
    // alone.
    laptop.tree.write("sys/devices/system/cpu/cpu2/cpufreq/scaling_cur_freq", "800000\n");
    laptop.tree.advance("proc/stat", "proc/stat-1s-later");
    laptop.nowNs += kSecondNs / 5;
    const CpuMetrics soon = cpu.sample();
    EXPECT_TRUE(soon.utilization.available());
    // Only 0.2 s have passed since the speeds were read, so the earlier value is given again
    // although the file now says 800000.
    EXPECT_EQ(soon.cores.at(2).frequencyKHz.value, 3600124u);
    // Now 1.2 s after the first reading, past the one-second limit.
    laptop.nowNs += kSecondNs;
    EXPECT_EQ(cpu.sample().cores.at(2).frequencyKHz.value, 800000u);
}

TEST(SystemMetricsLinuxTest, ServerCpuWithoutCpufreqAndContainerWithoutCaches) {
    TreeSources server("server");
    const CpuMetrics xeon = CpuSamplerLinux(server.sources).sample();
    EXPECT_EQ(xeon.logicalProcessors.value, 16u);
    EXPECT_EQ(xeon.packages.value, 2u);
    // Two packages of four cores, each core with two threads, give the 16 logical processors.
    EXPECT_EQ(xeon.physicalCores.value, 8u);
    EXPECT_EQ(xeon.l3CacheBytes.value, 8448u * 1024);
    EXPECT_EQ(xeon.frequencyKHz.value, 2600000u);  // from cpuinfo
    EXPECT_EQ(xeon.cores[15].frequencyKHz.value, 2615000u);

    TreeSources container("container");
    const CpuMetrics epyc = CpuSamplerLinux(container.sources).sample();
    EXPECT_EQ(epyc.logicalProcessors.value, 2u);
    EXPECT_EQ(epyc.packages.value, 1u);
    EXPECT_EQ(epyc.physicalCores.value, 2u);
    // A cache size that cannot be found is NotSupported, not a cache of 0 bytes.
    EXPECT_EQ(epyc.l3CacheBytes.status, MetricStatus::NotSupported);
    EXPECT_EQ(epyc.name, "AMD EPYC");
    EXPECT_TRUE(epyc.frequencyKHz.available());
}

TEST(SystemMetricsLinuxTest, UnreadableProcStat) {
    TreeSources broken("container");
    // The file can be opened but holds no cpu line, so this covers content that cannot be used,
    // not a missing file.
    broken.tree.write("proc/stat", "intr 5\n");
    test::LogCapture log;
    const CpuMetrics cpu = CpuSamplerLinux(broken.sources).sample();
    EXPECT_EQ(cpu.utilization.status, MetricStatus::ProviderError);
    EXPECT_TRUE(cpu.cores.empty());
    // No processor was listed, so none is counted: the counts say why, not 0.
    EXPECT_EQ(cpu.logicalProcessors.status, MetricStatus::ProviderError);
    EXPECT_EQ(cpu.physicalCores.status, MetricStatus::NotSupported);
    EXPECT_TRUE(log.contains("ERROR cpu: Reading /proc/stat failed"));
}

TEST(SystemMetricsLinuxTest, MemoryOfEachMachine) {
    struct Case {
        const char* machine;
        std::uint64_t totalKib;
        MetricStatus pagefile;
    };
    // Only the laptop reports a pagefile. The other two must say NotSupported, so that no pagefile
    // is not mistaken for one of size 0.
    for (const Case c : {Case{"laptop", 16221404, MetricStatus::Available},
                         Case{"server", 65536000, MetricStatus::NotSupported},
                         Case{"container", 24683500, MetricStatus::NotSupported}}) {
        TreeSources machine(c.machine);
        const MemoryMetrics memory = MemorySamplerLinux(machine.sources).sample();
        // The expected totals are in KiB and the sampler gives bytes: for the laptop 16221404 *
        // 1024 = 16610717696.
        EXPECT_EQ(memory.totalBytes.value, c.totalKib * 1024) << c.machine;
        EXPECT_EQ(memory.pagefileTotalBytes.status, c.pagefile) << c.machine;
    }
    TreeSources gone("container");
    // The tree is a private copy, so removing or rewriting files leaves the recording intact for
    // the next TreeSources.
    std::filesystem::remove(gone.tree.path("proc/meminfo"));
    test::LogCapture log;
    EXPECT_EQ(MemorySamplerLinux(gone.sources).sample().totalBytes.status, MetricStatus::ProviderError);
    EXPECT_EQ(log.count("ERROR memory: Reading /proc/meminfo failed"), 1u);
}

TEST(SystemMetricsLinuxTest, StorageFindsPartitionsThroughTheBlockClass) {
    TreeSources server("server");
    std::vector<std::string> asked;
    // The callback stands in for the query of a mounted file system's size, so the figures do not
    // depend on the machine running the test. It holds asked by reference, which therefore has to
    // outlive the sampler.
    StorageSamplerLinux storage(server.sources, [&asked](const std::string& mountPoint) {
        asked.push_back(mountPoint);
        return std::optional<VolumeSpace>(VolumeSpace{1000, 250});
    });
    const auto first = storage.sample();
    std::vector<std::string> ids;
    for (const DiskMetrics& disk : first) ids.push_back(disk.id);
    // Before rates are measured only disks carrying a file system show.
    EXPECT_EQ(ids, (std::vector<std::string>{"nvme0n1", "md0", "md1"}));
    EXPECT_EQ(first[0].volumes[0].mountPoint, "/boot/efi");
    // Of 1000 bytes 250 are free, which leaves 750 used.
    EXPECT_EQ(first[0].volumes[0].usedBytes.value, 750u);
    // Compared before the second sample, which might ask again. Each mount point was asked about
    // once.
    EXPECT_EQ(asked, (std::vector<std::string>{"/", "/boot/efi", "/srv/data"}));

    server.tree.advance("proc/diskstats", "proc/diskstats-1s-later");
    server.nowNs += kSecondNs;
    const auto second = storage.sample();
    // With a second reading the disks without a file system join the list, so positions shift:
    // index 1 was md0 in the first sample and is nvme1n1 now.
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(second[1].id, "nvme1n1");
    // /proc/diskstats counts sectors of 512 bytes whatever the disk uses itself. 20480 of them in
    // the one second passed are 10485760 bytes per second.
    EXPECT_EQ(second[1].readBytesPerSec.value, 20480u * 512);
    EXPECT_DOUBLE_EQ(second[1].busyPercent.value, 100.0);

    // An encrypted install: the root file system is on dm-0, whose slaves/
    // names the partition below it; only the physical disk is listed.
    TreeSources laptop("laptop");
    // One sample is enough here, since volumes are known without a second reading.
    const auto nvme = StorageSamplerLinux(laptop.sources, [](const std::string&) {
                          return std::optional<VolumeSpace>(VolumeSpace{10, 5});
                      }).sample();
    ASSERT_EQ(nvme.size(), 1u);
    EXPECT_EQ(nvme[0].id, "nvme0n1");
    ASSERT_EQ(nvme[0].volumes.size(), 2u);
    EXPECT_EQ(nvme[0].volumes[0].mountPoint, "/");

    // The same install with btrfs on the encrypted device: the mount table
    // names it by its mapper name only, and /dev/mapper is not there to
    // follow (a hardened service has no /dev of the host); sysfs has the name.
    std::string mountInfo = laptop.tree.read("proc/self/mountinfo");
    // btrfs mounts carry an anonymous device number with major 0, such as 0:31, which matches no
    // block device. The sampler therefore cannot get from the number to the disk as it can with
    // 253:0.
    const std::string ext4Root = "253:0 / / rw,relatime shared:1 - ext4";
    // Should the fixture lose this text, find gives npos and replace throws, so the test fails
    // instead of going on with an unchanged table.
    mountInfo.replace(mountInfo.find(ext4Root), ext4Root.size(), "0:31 / / rw,relatime shared:1 - btrfs");
    laptop.tree.write("proc/self/mountinfo", mountInfo);
    const auto btrfs = StorageSamplerLinux(laptop.sources, [](const std::string&) {
                           return std::optional<VolumeSpace>(VolumeSpace{10, 5});
                       }).sample();
    ASSERT_EQ(btrfs.size(), 1u);
    // Still both volumes on the same physical disk; only the way to the root file system differs.
    ASSERT_EQ(btrfs[0].volumes.size(), 2u);
    EXPECT_EQ(btrfs[0].volumes[0].mountPoint, "/");
    EXPECT_EQ(btrfs[0].volumes[0].fileSystem, "btrfs");

    TreeSources container("container");
    const auto vda = StorageSamplerLinux(container.sources, [](const std::string&) {
                         return std::optional<VolumeSpace>(VolumeSpace{10, 5});
                     }).sample();
    ASSERT_EQ(vda.size(), 1u);
    EXPECT_EQ(vda[0].id, "vda");
    EXPECT_EQ(vda[0].volumes[0].mountPoint, "/");
    EXPECT_EQ(vda[0].volumes[0].fileSystem, "ext4");
}

// The laptop's Wi-Fi interface receives `bytes` more.
void receiveOnWifi(const FixtureTreeCopy& laptop, std::uint64_t bytes) {
    // The counter is found by its recorded value, so this works once per tree: after adding 100000
    // the file says 5120437651, and a second call would make replace throw. The const reference
    // does not prevent the write, which changes the file and not the object.
    std::string netDev = laptop.read("proc/net/dev");
    const std::string before = "5120337651";
    netDev.replace(netDev.find(before), before.size(), std::to_string(5120337651 + bytes));
    laptop.write("proc/net/dev", netDev);
}

TEST(SystemMetricsLinuxTest, NetworkInterfacesInIndexOrder) {
    TreeSources laptop("laptop");
    // Addresses come from this callback, keyed by interface name, and not from the machine running
    // the test.
    NetworkSamplerLinux network(laptop.sources, [] {
        return std::map<std::string, std::vector<std::string>>{{"lo", {"127.0.0.1", "::1"}},
                                                               {"wlp2s0", {"192.168.1.23", "fe80::8e1:1%3"}}};
    });
    const auto first = network.sample();
    ASSERT_EQ(first.size(), 3u);
    // The id is the interface index as text.
    EXPECT_EQ(first[0].id, "1");
    EXPECT_EQ(first[0].name, "lo");
    EXPECT_TRUE(first[0].isUp);
    EXPECT_EQ(first[0].addresses, (std::vector<std::string>{"127.0.0.1", "::1"}));
    EXPECT_EQ(first[0].linkSpeedMbps.status, MetricStatus::NotSupported);
    EXPECT_FALSE(first[1].isUp);
    // This interface is not in the callback's map, which gives an empty list and no error.
    EXPECT_TRUE(first[1].addresses.empty());
    EXPECT_EQ(first[2].name, "wlp2s0");
    EXPECT_EQ(first[2].rxBytesPerSec.status, MetricStatus::Unavailable);

    receiveOnWifi(laptop.tree, 100'000);
    laptop.nowNs += 2 * kSecondNs;
    const auto second = network.sample();
    // 100000 bytes over 2 s are 50000 per second. Sending did not grow, so its rate is a measured
    // 0, unlike the Unavailable of the first sample.
    EXPECT_EQ(second[2].rxBytesPerSec.value, 50000u);
    EXPECT_EQ(second[2].txBytesPerSec.value, 0u);

    TreeSources server("server");
    const auto eno = NetworkSamplerLinux(server.sources, [] {
                         return std::map<std::string, std::vector<std::string>>{};
                     }).sample();
    ASSERT_EQ(eno.size(), 4u);
    EXPECT_EQ(eno[1].linkSpeedMbps.value, 10000u);
    // Interfaces without a device behind them stay out of the totals.
    std::vector<std::pair<std::string, bool>> virtualByName;
    for (const auto& nic : eno) virtualByName.emplace_back(nic.name, nic.isVirtual);
    EXPECT_EQ(virtualByName, (std::vector<std::pair<std::string, bool>>{
                                 {"lo", true}, {"eno1", false}, {"eno2", false}, {"docker0", true}}));
    EXPECT_FALSE(first[2].isVirtual);  // wlp2s0
    EXPECT_TRUE(first[0].isVirtual);   // lo
    EXPECT_FALSE(eno[2].isUp);
    EXPECT_FALSE(eno[3].isUp);
}

// However many interfaces there are, their counters take one descriptor,
// and an interface the counter table leaves out reads no rates.
TEST(SystemMetricsLinuxTest, ManyInterfacesShareOneCounterFile) {
    TreeSources host("container");
    std::string netDev = host.tree.read("proc/net/dev");
    for (int i = 0; i < 300; ++i) {
        const std::string name = "veth" + std::to_string(i);
        // Indexes from 100 up give each added interface one of its own.
        host.tree.write("sys/class/net/" + name + "/ifindex", std::to_string(100 + i) + "\n");
        host.tree.write("sys/class/net/" + name + "/operstate", "up\n");
        // Eight receive columns, then eight for transmit. veth7 gets its directory under /sys but
        // no row here, so it has to be listed without rates.
        if (i != 7) netDev += name + ": 1000 10 0 0 0 0 0 0 2000 20 0 0 0 0 0 0\n";
    }
    host.tree.write("proc/net/dev", netDev);
    // This counts the descriptors of the test process itself, from the real /proc and not the
    // fixture tree. The iterator opens one for its own use, but it does so in both counts, and the
    // difference cancels it.
    auto openDescriptors = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
    const auto before = openDescriptors();
    NetworkSamplerLinux network(host.sources, [] { return std::map<std::string, std::vector<std::string>>{}; });
    // Sets the baseline, without which no interface would have a rate to count below.
    network.sample();
    host.nowNs += kSecondNs;
    const std::vector<NetworkInterfaceMetrics> nics = network.sample();
    // The sampler is still alive, so a descriptor it keeps between samples is counted. One kept
    // per interface would add about 300.
    EXPECT_LE(openDescriptors() - before, 1);
    // The 300 added interfaces and the container's own 4. All but veth7 are measured, hence 303
    // below.
    ASSERT_EQ(nics.size(), 304u);
    std::size_t measured = 0;
    for (const NetworkInterfaceMetrics& nic : nics) {
        if (nic.name == "veth7") {
            EXPECT_EQ(nic.rxBytesPerSec.status, MetricStatus::Unavailable);
        } else if (nic.rxBytesPerSec.available()) {
            ++measured;
        }
    }
    EXPECT_EQ(measured, 303u);
}

// Counters at every pass; state, speed, addresses and the interface list
// every 5 s.
TEST(SystemMetricsLinuxTest, NetworkAttributesAreReadEveryFiveSeconds) {
    TreeSources laptop("laptop");
    // Counts the calls of the address callback, which shows when the slow attributes were read
    // again.
    int addressQueries = 0;
    NetworkSamplerLinux network(laptop.sources, [&addressQueries] {
        ++addressQueries;
        return std::map<std::string, std::vector<std::string>>{};
    });
    // Returns a copy, because some calls pass the temporary result of sample, which is gone when
    // the statement ends. An empty optional means there is no such interface.
    auto named = [](const std::vector<NetworkInterfaceMetrics>& nics, const char* name) {
        for (const NetworkInterfaceMetrics& nic : nics) {
            if (nic.name == name) return std::optional<NetworkInterfaceMetrics>(nic);
        }
        return std::optional<NetworkInterfaceMetrics>();
    };
    ASSERT_TRUE(named(network.sample(), "wlp2s0")->isUp);
    laptop.tree.write("sys/class/net/wlp2s0/operstate", "down\n");
    receiveOnWifi(laptop.tree, 100'000);
    laptop.nowNs += 2 * kSecondNs;
    const std::vector<NetworkInterfaceMetrics> soon = network.sample();
    // After 2 s the file says down but the state is still the cached one, while the byte rate is
    // already new.
    EXPECT_TRUE(named(soon, "wlp2s0")->isUp);
    EXPECT_EQ(named(soon, "wlp2s0")->rxBytesPerSec.value, 50000u);
    EXPECT_EQ(addressQueries, 1);

    // Exactly 5 s after the first reading, which is enough for a refresh: the limit itself counts
    // as due.
    laptop.nowNs += 3 * kSecondNs;
    EXPECT_FALSE(named(network.sample(), "wlp2s0")->isUp);
    EXPECT_EQ(addressQueries, 2);

    // Only the directory under /sys goes, and /proc/net/dev is not touched: the list of interfaces
    // is taken from /sys/class/net.
    std::filesystem::remove_all(laptop.tree.path("sys/class/net/enp0s31f6"));
    laptop.nowNs += 5 * kSecondNs;
    const std::vector<NetworkInterfaceMetrics> unplugged = network.sample();
    EXPECT_FALSE(named(unplugged, "enp0s31f6"));
    EXPECT_EQ(unplugged.size(), 2u);
    // One query for each refresh, at 0, 5 and 10 s.
    EXPECT_EQ(addressQueries, 3);
}

TEST(SystemMetricsLinuxTest, PowerOfEachMachine) {
    TreeSources laptop("laptop");
    const PowerMetrics battery = PowerSamplerLinux(laptop.sources).sample();
    EXPECT_TRUE(battery.onAcPower.available());
    EXPECT_FALSE(battery.onAcPower.value);
    EXPECT_NEAR(battery.batteryPercent.value, 71.4, 0.01);
    EXPECT_TRUE(battery.remainingSeconds.available());
    for (const char* machine : {"server", "container"}) {
        TreeSources mains(machine);
        const PowerMetrics power = PowerSamplerLinux(mains.sources).sample();
        // Without a battery the machine counts as running on mains, as a known value and not as a
        // missing one. The value is looked at only if it is available.
        EXPECT_TRUE(power.onAcPower.available() && power.onAcPower.value) << machine;
        EXPECT_EQ(power.batteryPercent.status, MetricStatus::NotSupported) << machine;
    }
}

TEST(SystemMetricsLinuxTest, LaptopThermalZonesInNumericOrder) {
    TreeSources laptop("laptop");
    const auto sensors = ThermalSamplerLinux(laptop.sources).sample();
    // Zones 0, 1, 2, 4 and 10; zone 3 (the wireless card, asleep) has no
    // reading and leaves zone 4 its own key.
    ASSERT_EQ(sensors.size(), 5u);
    EXPECT_DOUBLE_EQ(sensors[0].celsius.value, 52.0);
    EXPECT_DOUBLE_EQ(sensors[3].celsius.value, 61.0);
    // The key follows the zone's number, not its place in the list: fourth here, yet
    // acpi-thermal-4.
    EXPECT_EQ(sensors[3].id, "acpi-thermal-4");
    EXPECT_EQ(sensors[3].name, "x86_pkg_temp");
    EXPECT_EQ(sensors[4].id, "acpi-thermal-10");
    // Zone 10 stays in the list without a usable temperature, whereas zone 3 is left out
    // altogether.
    EXPECT_EQ(sensors[4].celsius.status, MetricStatus::Unavailable);
}

TEST(SystemMetricsLinuxTest, MachinesWithoutThermalZonesSayItOnce) {
    for (const char* machine : {"server", "container"}) {
        TreeSources noZones(machine);
        // The event queue is shared by the whole process, so events left by earlier tests are
        // cleared before counting.
        ActionEventQueue::instance().drain();
        test::LogCapture log;
        // Both samples use one sampler, and the second must stay silent. The next machine gets a
        // new sampler and the notice is expected again, so what has been said is remembered per
        // sampler and not per process.
        ThermalSamplerLinux thermals(noZones.sources);
        EXPECT_TRUE(thermals.sample().empty());
        EXPECT_TRUE(thermals.sample().empty());
        EXPECT_EQ(log.count("INFO thermals: No thermal zones under /sys/class/thermal on this system"), 1u) << machine;
        const auto events = ActionEventQueue::instance().drain();
        ASSERT_EQ(events.size(), 1u) << machine;
        EXPECT_EQ(events[0].category, "thermals");
        EXPECT_EQ(events[0].message, "Thermal zone information is not exposed by this system");
    }
}

TEST(SystemMetricsLinuxTest, GraphicsAdapters) {
    TreeSources server("server");
    // Goes through the whole provider, while the laptop below uses the graphics sampler directly.
    SystemMetricsProviderLinux provider(server.sources);
    const auto adapters = provider.sampleGpus();
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_EQ(adapters[0].name, "card0 (ast)");
    // An adapter that gives no load figure is still listed, with its utilisation marked
    // NotSupported.
    EXPECT_EQ(adapters[0].utilization.status, MetricStatus::NotSupported);
    EXPECT_DOUBLE_EQ(adapters[1].utilization.value, 37.0);
    EXPECT_EQ(provider.sampleNpu().utilization.status, MetricStatus::NotSupported);
    TreeSources laptop("laptop");
    const auto hybrid = GpuSamplerLinux(laptop.sources).sample();
    ASSERT_EQ(hybrid.size(), 2u);
    EXPECT_EQ(hybrid[0].name, "card0 (i915)");
    // The discrete adapter sleeps: it is not woken to ask, and its stale
    // busy file is no measurement.
    EXPECT_EQ(hybrid[1].name, "card1 (amdgpu)");
    // Unavailable and not NotSupported: the adapter can be measured, just not while it sleeps. Its
    // memory figure is held back in the same way.
    EXPECT_EQ(hybrid[1].utilization.status, MetricStatus::Unavailable);
    EXPECT_EQ(hybrid[1].dedicatedUsedBytes.status, MetricStatus::Unavailable);
}

}  // namespace
}  // namespace vtl::lnx
