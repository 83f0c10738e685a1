/*
 * Builds a fixed snapshot of two disks and two network interfaces, blanks some of its rates,
 * records it into an empty history store and queries the store around the snapshot's time. One
 * test checks which series received a point, the other checks the summed values. Both depend on
 * the snapshot's wall time lying inside the queried window.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "analysis/HistoryStore.h"
#include "analysis/SnapshotHistory.h"

namespace vtl {
namespace {

using U64 = MetricValue<std::uint64_t>;

// Counts from the Unix epoch: 17e15 ticks / 10^7 per second = 1.7e9 seconds.
constexpr std::int64_t kWallTicks = 17'000'000'000'000'000;  // 2023-11-14, in 100 ns ticks

SystemSnapshot twoDevices() {
    SystemSnapshot snapshot;
    snapshot.wallTime = kWallTicks;
    DiskMetrics disk;
    disk.readBytesPerSec = U64::of(4096);
    disk.writeBytesPerSec = U64::of(1024);
    snapshot.storage = {disk, disk};
    NetworkInterfaceMetrics nic;
    nic.rxBytesPerSec = U64::of(300);
    nic.txBytesPerSec = U64::of(200);
    // Copies the physical rates, so wrongly counting this interface would double the sums, giving
    // net.rx 600 instead of 300.
    NetworkInterfaceMetrics virtualNic = nic;
    virtualNic.isVirtual = true;
    snapshot.network = {nic, virtualNic};
    return snapshot;
}

std::set<std::string> recordedKeys(const HistoryStore& store) {
    std::set<std::string> keys;
    for (const char* key : {"disk.read", "disk.write", "net.rx", "net.tx"}) {
        // The window reaches one tick either side of the snapshot's time, so the check doesn't
        // depend on whether the bounds are inclusive.
        if (!store.query(key, kWallTicks - 1, kWallTicks + 1, 10).empty()) keys.insert(key);
    }
    return keys;
}

struct PairCase {
    const char* name;
    // Edits a fresh snapshot before it is recorded.
    std::function<void(SystemSnapshot&)> change;
    std::set<std::string> recorded;
};

// A direction that was not measured must leave a gap, never a 0 that an
// export or a chart would show as a measurement.
TEST(SnapshotHistoryTest, EachDevicePairIsRecordedOnlyWhenBothDirectionsWereMeasured) {
    const PairCase cases[] = {
        {"everything measured", [](SystemSnapshot&) {}, {"disk.read", "disk.write", "net.rx", "net.tx"}},
        {"no disk writes",
         [](SystemSnapshot& s) {
             for (DiskMetrics& disk : s.storage) disk.writeBytesPerSec = U64::missing(MetricStatus::ProviderError);
         },
         {"net.rx", "net.tx"}},
        {"no disk reads",
         [](SystemSnapshot& s) {
             for (DiskMetrics& disk : s.storage) disk.readBytesPerSec = U64::missing(MetricStatus::ProviderError);
         },
         {"net.rx", "net.tx"}},
        {"one disk's writes", [](SystemSnapshot& s) { s.storage[0].writeBytesPerSec = {}; },
         {"disk.read", "disk.write", "net.rx", "net.tx"}},
        {"no sending on the physical interface", [](SystemSnapshot& s) { s.network[0].txBytesPerSec = {}; },
         {"disk.read", "disk.write"}},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSnapshot snapshot = twoDevices();
        c.change(snapshot);
        // A new store for each case, since all cases share one timestamp and earlier points would
        // hide a gap.
        HistoryStore store;
        recordSnapshotHistory(store, snapshot);
        EXPECT_EQ(recordedKeys(store), c.recorded);
    }
}

TEST(SnapshotHistoryTest, PairsSumTheMeasuredDevicesAndLeaveVirtualInterfacesOut) {
    SystemSnapshot snapshot = twoDevices();
    // The second disk still reads, so disk.read is 4096 + 4096 = 8192 while disk.write is the
    // first disk's 1024 alone.
    snapshot.storage[1].writeBytesPerSec = {};
    HistoryStore store;
    recordSnapshotHistory(store, snapshot);
    const auto value = [&store](const char* key) { return store.query(key, kWallTicks - 1, kWallTicks + 1, 10)[0].value; };
    EXPECT_EQ(value("disk.read"), 8192);
    EXPECT_EQ(value("disk.write"), 1024);
    EXPECT_EQ(value("net.rx"), 300);
    EXPECT_EQ(value("net.tx"), 200);
}

}  // namespace
}  // namespace vtl
