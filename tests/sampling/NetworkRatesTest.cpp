/*
 * Checks how raw interface counters become rates, running totals and link speeds. counterRate and
 * linkSpeedMbps are tested alone; networkRecords is then called repeatedly with one
 * NetworkRateState, which carries the previous counters, their time and what the totals need from
 * call to call. The calls within a test depend on their order, since each expected rate or total
 * builds on the readings before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "sampling/NetworkRates.h"

namespace vtl::sampling {
namespace {

constexpr std::int64_t kSecondNs = 1000000000;

// The rate is the counter difference over the elapsed seconds, truncated: (3000 - 1000) / 2.0 =
// 1000, and 1000 / 3.0 = 333. A lower current reading gives 0, and that covers a wrap too: from
// max - 10 to 5 unsigned subtraction would yield 16, yet 0 is expected. A quotient too large for
// 64 bits is held at the maximum, because converting such a double to an integer is undefined.
TEST(NetworkRatesTest, RateFromTwoCounterReadings) {
    struct Case {
        const char* what;
        std::uint64_t previous;
        std::uint64_t current;
        double elapsedSeconds;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"steady traffic", 1000, 3000, 2.0, 1000},
        {"fraction truncated", 0, 1000, 3.0, 333},
        {"half a second", 100, 600, 0.5, 1000},
        {"idle", 5000, 5000, 1.0, 0},
        {"counter went backwards", 900000, 12, 1.0, 0},
        {"no elapsed time", 0, 1000, 0.0, 0},
        {"wrap of the 64-bit counter", std::numeric_limits<std::uint64_t>::max() - 10, 5, 1.0, 0},
        {"huge delta over a tiny interval", 0, std::numeric_limits<std::uint64_t>::max(), 1e-9,
         std::numeric_limits<std::uint64_t>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(counterRate(c.previous, c.current, c.elapsedSeconds), c.expected) << c.what;
    }
}

TEST(NetworkRatesTest, LinkSpeedInMegabits) {
    struct Case {
        std::uint64_t bitsPerSecond;
        MetricStatus status;
        std::uint64_t mbps;
    };
    // A speed of 0 is reported as NotSupported, whereas 999999 is a real reading that merely
    // truncates to 0 Mbit/s, so the status has to be checked along with the value. Division by
    // 1000000 rounds down: 866699999 gives 866.
    const Case cases[] = {
        {0, MetricStatus::NotSupported, 0},
        {999999, MetricStatus::Available, 0},
        {1000000, MetricStatus::Available, 1},
        {1000000000, MetricStatus::Available, 1000},
        {2500000000ull, MetricStatus::Available, 2500},
        {866699999, MetricStatus::Available, 866},
    };
    for (const Case& c : cases) {
        const auto speed = linkSpeedMbps(c.bitsPerSecond);
        EXPECT_EQ(speed.status, c.status) << c.bitsPerSecond;
        EXPECT_EQ(speed.value, c.mbps) << c.bitsPerSecond;
    }
}

// Builds an interface that is up, connected and runs at 1 Gbit/s. The tests then change single
// fields to get their special cases, so a new field that matters to networkRecords needs a
// sensible value here.
InterfaceRow row(std::uint32_t index, const char* alias, std::uint64_t received, std::uint64_t sent) {
    InterfaceRow r;
    r.index = index;
    r.alias = alias;
    r.operationallyUp = true;
    r.mediaConnected = true;
    r.transmitLinkSpeedBitsPerSec = 1000000000;
    r.receivedBytes = received;
    r.sentBytes = sent;
    return r;
}

TEST(NetworkRatesTest, RecordsAcrossTwoCalls) {
    NetworkRateState state;
    InterfaceRow loopback = row(1, "Loopback Pseudo-Interface 1", 0, 0);
    loopback.transmitLinkSpeedBitsPerSec = 0;
    InterfaceRow ethernet = row(7, "Ethernet", 10000, 2000);
    // Has the same counters as the Ethernet row, so a record for it would show that traffic twice.
    // It must get neither a record nor stored counters: five rows leave four of each.
    InterfaceRow filter = row(8, "Ethernet-WFP Native MAC Layer LightWeight Filter-0000", 10000, 2000);
    filter.isFilter = true;
    InterfaceRow unnamed = row(12, "", 50, 50);
    unnamed.mediaConnected = false;
    InterfaceRow vanishing = row(20, "Tunnel", 0, 0);
    const std::map<std::uint32_t, std::vector<std::string>> addresses = {
        {1, {"::1", "127.0.0.1"}},
        {7, {"fe80::1%7", "192.168.1.20"}},
        {0, {"fd00::5"}},  // an adapter with IPv4 disabled: index 0, attached to nothing
    };

    const auto first = networkRecords({loopback, ethernet, filter, unnamed, vanishing}, addresses, 5 * kSecondNs, state);
    ASSERT_EQ(first.size(), 4u) << "the filter interface is left out";
    EXPECT_EQ(first[0].id, "1");
    EXPECT_EQ(first[0].name, "Loopback Pseudo-Interface 1");
    EXPECT_EQ(first[0].linkSpeedMbps.status, MetricStatus::NotSupported);
    EXPECT_EQ(first[0].addresses, (std::vector<std::string>{"::1", "127.0.0.1"}));
    EXPECT_EQ(first[1].id, "7");
    EXPECT_EQ(first[1].linkSpeedMbps.value, 1000u);
    EXPECT_TRUE(first[1].isUp);
    EXPECT_EQ(first[2].id, "12");
    // An empty alias is replaced by "if" plus the interface index, so a record still has a name to
    // show.
    EXPECT_EQ(first[2].name, "if12");
    EXPECT_FALSE(first[2].isUp) << "up but media disconnected";
    // Index 12 has no entry in the map, and it must not pick up the address filed under 0 either.
    EXPECT_TRUE(first[2].addresses.empty());
    // One reading gives nothing to subtract from, so the rates are Unavailable; a zero would claim
    // that the interface was idle.
    for (const auto& record : first) {
        EXPECT_EQ(record.rxBytesPerSec.status, MetricStatus::Unavailable) << record.id;
        EXPECT_EQ(record.txBytesPerSec.status, MetricStatus::Unavailable) << record.id;
    }
    EXPECT_TRUE(state.hasPrevious);
    EXPECT_EQ(state.previousCounters.size(), 4u);

    // Two seconds later: the Ethernet counters grew, the unnamed adapter was
    // reset, the tunnel is gone and a new interface appeared.
    ethernet.receivedBytes = 30000;
    ethernet.sentBytes = 3000;
    unnamed.receivedBytes = 10;
    const InterfaceRow fresh = row(30, "Wi-Fi", 999999, 999999);
    const auto second = networkRecords({loopback, ethernet, unnamed, fresh}, addresses, 7 * kSecondNs, state);
    ASSERT_EQ(second.size(), 4u);
    // Loopback stayed at 0 between two readings. That is a measured zero, hence Available, unlike
    // the missing rate after a first reading.
    EXPECT_EQ(second[0].rxBytesPerSec.status, MetricStatus::Available);
    EXPECT_EQ(second[0].rxBytesPerSec.value, 0u);
    EXPECT_EQ(second[1].rxBytesPerSec.status, MetricStatus::Available);
    // Two seconds passed: (30000 - 10000) / 2 = 10000 received and (3000 - 2000) / 2 = 500 sent.
    EXPECT_EQ(second[1].rxBytesPerSec.value, 10000u);
    EXPECT_EQ(second[1].txBytesPerSec.value, 500u);
    EXPECT_EQ(second[2].rxBytesPerSec.status, MetricStatus::Available) << "reset counter";
    // Received fell from 50 to 10 and is held at 0; sent stayed at 50, so its 0 is an ordinary
    // difference.
    EXPECT_EQ(second[2].rxBytesPerSec.value, 0u);
    EXPECT_EQ(second[2].txBytesPerSec.value, 0u);
    EXPECT_EQ(second[3].id, "30");
    EXPECT_EQ(second[3].rxBytesPerSec.status, MetricStatus::Unavailable) << "new interface";
    // The stored counters follow the rows of the latest call: 20 leaves and 30 joins, so the count
    // stays at four and interfaces that come and go cannot pile up.
    ASSERT_EQ(state.previousCounters.size(), 4u);
    for (const auto& entry : state.previousCounters) EXPECT_NE(entry.index, 20u) << "gone interface dropped";
    EXPECT_EQ(state.previousTimeNs, 7 * kSecondNs);

    // The same time again: no elapsed time, no rate.
    const auto third = networkRecords({ethernet}, addresses, 7 * kSecondNs, state);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].rxBytesPerSec.status, MetricStatus::Unavailable);
}

// A total grows by each rise of the raw counter, and a fall adds nothing but becomes the new base.
// After the reset to 100, the reading 600 adds 500 to 8000 and gives 8500, while sent adds 80 - 50
// = 30 to 900 and gives 930.
TEST(NetworkRatesTest, ByteTotalsNeverGoBack) {
    NetworkRateState state;
    struct Step {
        const char* what;
        std::uint64_t received;
        std::uint64_t sent;
        std::uint64_t receivedTotal;
        std::uint64_t sentTotal;
    };
    const Step steps[] = {
        {"first reading taken as it is", 5000, 700, 5000, 700},
        {"traffic", 8000, 900, 8000, 900},
        {"adapter reset: nothing added", 100, 50, 8000, 900},
        {"traffic after the reset", 600, 80, 8500, 930},
        {"64-bit wrap: nothing added", 10, 10, 8500, 930},
    };
    std::int64_t now = 0;
    for (const Step& step : steps) {
        now += kSecondNs;
        const auto records = networkRecords({row(3, "eth0", step.received, step.sent)}, {}, now, state);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].rxBytesTotal.status, MetricStatus::Available) << step.what;
        EXPECT_EQ(records[0].rxBytesTotal.value, step.receivedTotal) << step.what;
        EXPECT_EQ(records[0].txBytesTotal.value, step.sentTotal) << step.what;
    }
}

TEST(NetworkRatesTest, UnreadableCountersAreAProviderErrorAndKeepTheTotals) {
    NetworkRateState state;
    networkRecords({row(3, "eth0", 5000, 700)}, {}, kSecondNs, state);
    // Taken as a reading, these zeros would look like a reset: the later 6000 would then add 6000
    // to the total of 5000. The total of 6000 expected below shows that 5000 was kept as the base.
    InterfaceRow unreadable = row(3, "eth0", 0, 0);
    unreadable.countersRead = false;
    const auto failed = networkRecords({unreadable}, {}, 2 * kSecondNs, state);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].rxBytesTotal.status, MetricStatus::ProviderError);
    EXPECT_EQ(failed[0].txBytesTotal.status, MetricStatus::ProviderError);
    EXPECT_EQ(failed[0].rxBytesPerSec.status, MetricStatus::Unavailable) << "no zero rate from a failed read";

    // Received rose by 1000 over two seconds, but the stored time already moved on with the failed
    // call. Dividing by the one second since then would report 1000 instead of 500, so the rate is
    // withheld, while the total can take the rise at once.
    const auto recovered = networkRecords({row(3, "eth0", 6000, 700)}, {}, 3 * kSecondNs, state);
    EXPECT_EQ(recovered[0].rxBytesTotal.value, 6000u) << "the counters kept across the failed read";
    EXPECT_EQ(recovered[0].rxBytesPerSec.status, MetricStatus::Unavailable)
        << "the readings span two calls, the clock only one";
    // Two good readings in a row bring the rate back: (6500 - 6000) / 1 s = 500.
    const auto next = networkRecords({row(3, "eth0", 6500, 700)}, {}, 4 * kSecondNs, state);
    EXPECT_EQ(next[0].rxBytesPerSec.value, 500u);
}

}  // namespace
}  // namespace vtl::sampling
