/*
 * Checks how TCP rates per process come out of two readings of the sockets' running byte counts.
 * The meter keeps the counts of one pass for the next, so each test calls measure twice on the
 * same meter, with times in nanoseconds that it supplies itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sampling/TcpTrafficMeter.h"

namespace vtl::sampling {
namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;

ConnectionInfo tcpSocket(std::uint64_t id, std::uint32_t pid, std::uint64_t received, std::uint64_t sent) {
    ConnectionInfo socket;
    socket.socketId = id;
    socket.pid = MetricValue<std::uint32_t>::of(pid);
    socket.bytesReceived = MetricValue<std::uint64_t>::of(received);
    socket.bytesSent = MetricValue<std::uint64_t>::of(sent);
    return socket;
}

TEST(TcpTrafficMeterTest, RatesByOwnerBetweenTwoPasses) {
    TcpTrafficMeter meter;
    ConnectionInfo unowned = tcpSocket(9, 0, 500, 500);
    unowned.pid = MetricValue<std::uint32_t>::missing(MetricStatus::PermissionDenied);
    const TcpTrafficSample first =
        meter.measure({tcpSocket(1, 42, 1000, 10), tcpSocket(2, 42, 0, 0), tcpSocket(3, 7, 5, 5), unowned}, kSecondNs);
    // One pass has nothing to compare with, and the status says so instead of reporting rates of
    // zero.
    EXPECT_EQ(first.status, MetricStatus::Unavailable);
    EXPECT_TRUE(first.byPid.empty());

    // Two seconds on: socket 1 grew, 2 closed, 3 is gone and its id came
    // back smaller (a new socket), 4 opened since and counts whole.
    const TcpTrafficSample second = meter.measure(
        {tcpSocket(1, 42, 5000, 2010), tcpSocket(3, 7, 2, 1), tcpSocket(4, 42, 1000, 0), unowned}, 3 * kSecondNs);
    EXPECT_EQ(second.status, MetricStatus::Available);
    // Pids 7 and 42 only: the unowned socket has no pid to be listed under.
    ASSERT_EQ(second.byPid.size(), 2u);
    EXPECT_EQ(second.byPid[0].pid, 7u);
    EXPECT_EQ(second.byPid[0].receivedBytesPerSec, 1u);  // 2 bytes over 2 s
    EXPECT_EQ(second.byPid[1].pid, 42u);
    // Socket 1 adds 5000 - 1000 and the new socket 4 its whole 1000: 5000 bytes over 2 s, or 2500
    // per second.
    EXPECT_EQ(second.byPid[1].receivedBytesPerSec, (4000u + 1000u) / 2);
    EXPECT_EQ(second.byPid[1].sentBytesPerSec, 2000u / 2);
}

TEST(TcpTrafficMeterTest, SocketsWithoutCountsAreNotSupported) {
    TcpTrafficMeter meter;
    ConnectionInfo fromText = tcpSocket(1, 42, 0, 0);
    fromText.bytesReceived = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    fromText.bytesSent = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    // NotSupported takes precedence over the Unavailable of a first pass, and a second pass does
    // not change it.
    EXPECT_EQ(meter.measure({fromText}, kSecondNs).status, MetricStatus::NotSupported);
    EXPECT_EQ(meter.measure({fromText}, 2 * kSecondNs).status, MetricStatus::NotSupported);

    // No TCP socket at all is no traffic, measured.
    TcpTrafficMeter quiet;
    // Sets the baseline; without it the next pass would be the first.
    quiet.measure({}, kSecondNs);
    const TcpTrafficSample none = quiet.measure({}, 2 * kSecondNs);
    EXPECT_EQ(none.status, MetricStatus::Available);
    EXPECT_TRUE(none.byPid.empty());
}

}  // namespace
}  // namespace vtl::sampling
