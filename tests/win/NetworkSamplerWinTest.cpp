/*
 * Samples the machine's real network interfaces and cross-checks each record against the address
 * table read separately by adapterAddressesByIndex. The first sample must list interfaces with
 * unmeasured rates, and the second sample from the same object must have rates for the interfaces
 * seen before. A separate test starts the address query with a tiny buffer to force its retry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tests/support/LogCapture.h"
#include "win/NetworkSamplerWin.h"

namespace vtl::win {
namespace {

bool hasAddress(const NetworkInterfaceMetrics& record, const std::string& address) {
    return std::find(record.addresses.begin(), record.addresses.end(), address) != record.addresses.end();
}

TEST(NetworkSamplerWinTest, InterfacesWithAddressesAndRatesFromTheSecondCall) {
    test::LogCapture capture(LogLevel::DEBUG);
    NetworkSamplerWin sampler;

    const auto first = sampler.sample();
    ASSERT_FALSE(first.empty());
    const auto loopback = std::find_if(first.begin(), first.end(),
                                       [](const NetworkInterfaceMetrics& r) { return hasAddress(r, "127.0.0.1"); });
    ASSERT_NE(loopback, first.end()) << "the loopback interface carries 127.0.0.1";
    EXPECT_GE(first.size(), 2u) << "the loopback and at least one of the host's interfaces";

    const auto addresses = adapterAddressesByIndex();
    std::set<std::string> ids;
    for (const auto& record : first) {
        // insert reports false in second when the id is already in the set. The set is used again
        // below to recognise interfaces that were present in the first sample.
        EXPECT_TRUE(ids.insert(record.id).second) << "duplicate id " << record.id;
        EXPECT_FALSE(record.name.empty()) << record.id;
        EXPECT_EQ(record.rxBytesPerSec.status, MetricStatus::Unavailable) << record.name;
        EXPECT_EQ(record.txBytesPerSec.status, MetricStatus::Unavailable) << record.name;
        if (record.linkSpeedMbps.status == MetricStatus::NotSupported) {
            EXPECT_EQ(record.linkSpeedMbps.value, 0u);
        }
        // The id is the interface index in decimal, which is also the key of the address table;
        // std::stoul would throw on an id that isn't a number.
        const auto listed = addresses.find(static_cast<std::uint32_t>(std::stoul(record.id)));
        if (listed != addresses.end()) {
            EXPECT_EQ(record.addresses, listed->second) << record.name;
        } else {
            // An interface missing from the table must show no addresses at all.
            EXPECT_TRUE(record.addresses.empty()) << record.name;
        }
    }
    std::size_t withAddresses = 0;
    for (const auto& record : first) withAddresses += record.addresses.empty() ? 0 : 1;
    // The loopback accounts for one of the two, so at least one other interface must have an
    // address.
    EXPECT_GE(withAddresses, 2u) << "the host's interfaces carry addresses too";

    // No pause comes before this call, so the rates must be available even when very little time
    // has passed.
    const auto second = sampler.sample();
    ASSERT_FALSE(second.empty());
    for (const auto& record : second) {
        if (ids.count(record.id) == 0) continue;  // appeared between the calls
        EXPECT_EQ(record.rxBytesPerSec.status, MetricStatus::Available) << record.name;
        EXPECT_EQ(record.txBytesPerSec.status, MetricStatus::Available) << record.name;
    }
    for (const auto& entry : capture.entries()) {
        EXPECT_EQ(entry.find("ERROR network"), std::string::npos) << entry;
        EXPECT_EQ(entry.find("WSAAddressToString failed"), std::string::npos) << entry;
    }
}

TEST(NetworkSamplerWinTest, SmallAddressBufferGrowsOnTheSecondAttempt) {
    // Read before the capture starts, so that only the messages of the small-buffer call are
    // compared.
    const auto expected = adapterAddressesByIndex();
    ASSERT_FALSE(expected.empty());

    test::LogCapture capture(LogLevel::DEBUG);
    // 64 bytes can't hold the list, so the first attempt ends with code 111,
    // ERROR_BUFFER_OVERFLOW. That attempt is logged once, and the retry must return the same table
    // as a normal call.
    const auto grown = adapterAddressesByIndex(64);
    EXPECT_EQ(grown, expected);
    EXPECT_EQ(capture.entries(), (std::vector<std::string>{"DEBUG network: GetAdaptersAddresses rc=111"}));
}

}  // namespace
}  // namespace vtl::win
