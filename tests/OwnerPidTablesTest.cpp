/*
 * Builds the byte tables that parseOwnerPidTable takes apart, one field at a time, and checks the
 * rows through connectionLine, so a field read at the wrong offset shows up in the text. Each
 * table starts with a 4-byte row count, followed by rows without padding between them. The put
 * helpers append in call order, so the order of the calls is the row layout under test. The last
 * test leaves parsing aside and drives readSizedTable with scripted callbacks, to check how it
 * sizes its buffer, retries and gives up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/EndpointText.h"
#include "win/portable/OwnerPidTables.h"

namespace vtl::win {
namespace {

// Appends the value low byte first, whatever the byte order of the machine running the test.
void putDword(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A port field as the system fills it: network order in the low 16 bits.
void putPort(std::vector<std::uint8_t>& bytes, std::uint16_t port) {
    // High byte first: 8080 is 0x1F90 and is stored as 1F 90 00 00.
    bytes.insert(bytes.end(), {static_cast<std::uint8_t>(port >> 8), static_cast<std::uint8_t>(port), 0, 0});
}

// Address bytes go in as written, 4 or 16 of them; the caller has to match the family of the
// table.
void putAddress(std::vector<std::uint8_t>& bytes, std::initializer_list<std::uint8_t> address) {
    bytes.insert(bytes.end(), address);
}

TEST(OwnerPidTablesTest, TcpRowsOfBothFamilies) {
    std::vector<std::uint8_t> v4;
    // The count. Each IPv4 TCP row after it takes 24 bytes: state, local address and port, remote
    // address and port, process id.
    putDword(v4, 2);
    putDword(v4, 2);  // listening
    putAddress(v4, {0, 0, 0, 0});
    putPort(v4, 8080);
    putAddress(v4, {0, 0, 0, 0});
    putPort(v4, 0);
    putDword(v4, 4242);
    putDword(v4, 11);  // time wait, owned by nobody
    putAddress(v4, {192, 0, 2, 10});
    putPort(v4, 51514);
    putAddress(v4, {203, 0, 113, 5});
    putPort(v4, 443);
    putDword(v4, 0);
    const std::vector<ConnectionInfo> rows = parseOwnerPidTable(v4.data(), v4.size(), OwnerPidTable::Tcp4);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(connectionLine(rows[0]), "listening 0.0.0.0:8080");
    EXPECT_EQ(rows[0].pid.value, 4242u);
    EXPECT_TRUE(rows[0].pid.available());
    EXPECT_EQ(connectionLine(rows[1]), "192.0.2.10:51514 -> 203.0.113.5:443 time_wait");
    EXPECT_EQ(rows[1].pid.status, MetricStatus::Unavailable);  // never pid 0
    EXPECT_EQ(rows[1].bytesReceived.status, MetricStatus::NotSupported);

    std::vector<std::uint8_t> v6;
    putDword(v6, 1);
    // An IPv4 address mapped into IPv6 is expected back in plain dotted form, without brackets. In
    // these rows the state comes after both endpoints, not first as in the IPv4 table.
    putAddress(v6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1});
    putDword(v6, 0);  // scope
    putPort(v6, 9000);
    putAddress(v6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    putDword(v6, 0);
    putPort(v6, 60000);
    putDword(v6, 5);  // established
    putDword(v6, 77);
    const std::vector<ConnectionInfo> six = parseOwnerPidTable(v6.data(), v6.size(), OwnerPidTable::Tcp6);
    ASSERT_EQ(six.size(), 1u);
    EXPECT_EQ(connectionLine(six[0]), "127.0.0.1:9000 -> [::1]:60000 established");
    EXPECT_EQ(six[0].pid.value, 77u);
}

TEST(OwnerPidTablesTest, UdpRowsAndShortTables) {
    std::vector<std::uint8_t> udp;
    putDword(udp, 5);  // says five, holds one and a half
    putAddress(udp, {127, 0, 0, 1});
    putPort(udp, 53);
    putDword(udp, 900);
    // Only 4 of this row's 12 bytes are there, so the row is dropped although the count promises
    // it.
    putAddress(udp, {10, 0, 0, 1});
    const std::vector<ConnectionInfo> rows = parseOwnerPidTable(udp.data(), udp.size(), OwnerPidTable::Udp4);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(connectionLine(rows[0]), "UDP 127.0.0.1:53");
    EXPECT_EQ(rows[0].protocol, TransportProtocol::Udp);
    EXPECT_EQ(rows[0].state, TcpState::None);

    std::vector<std::uint8_t> udp6;
    putDword(udp6, 1);
    putAddress(udp6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    putDword(udp6, 0);
    putPort(udp6, 5353);
    putDword(udp6, 12);
    const std::vector<ConnectionInfo> six = parseOwnerPidTable(udp6.data(), udp6.size(), OwnerPidTable::Udp6);
    ASSERT_EQ(six.size(), 1u);
    EXPECT_EQ(connectionLine(six[0]), "UDP [::1]:5353");

    // Three bytes cannot even hold the count.
    EXPECT_TRUE(parseOwnerPidTable(udp.data(), 3, OwnerPidTable::Udp4).empty());
}

TEST(OwnerPidTablesTest, ATableThatGrowsIsReadAgainAtItsNewSize) {
    // The table grows by a row after each sizing: the call asks for 28,
    // then 52 bytes, and gets room for rows more than it asked for.
    std::vector<std::uint32_t> sizesGiven;
    std::uint32_t tableBytes = 28;
    const auto growing = [&](std::vector<std::uint8_t>& buffer, std::uint32_t& size) -> std::uint32_t {
        sizesGiven.push_back(size);
        // The first two calls fail whatever room they get, and each reports a size that is
        // outdated by the next call. The third finds 4148 bytes for a table of 76 and succeeds.
        if (buffer.size() < tableBytes || sizesGiven.size() < 3) {
            size = tableBytes;
            if (sizesGiven.size() < 3) tableBytes += 24;
            return kErrorInsufficientBuffer;
        }
        buffer[0] = 1;
        return 0;
    };
    std::vector<std::uint8_t> buffer;
    EXPECT_EQ(readSizedTable(growing, buffer, 4), 0u);
    EXPECT_EQ(sizesGiven, (std::vector<std::uint32_t>{0, 28 + 4096, 52 + 4096}));
    EXPECT_EQ(buffer.size(), 52u + 4096u);

    // Still growing after the last attempt: the error, not a short table.
    tableBytes = 1000;
    buffer.clear();
    sizesGiven.clear();
    EXPECT_EQ(readSizedTable(growing, buffer, 2), kErrorInsufficientBuffer);
    EXPECT_EQ(sizesGiven.size(), 2u);

    // An error other than the insufficient buffer one comes back to the caller unchanged.
    const auto refused = [](std::vector<std::uint8_t>&, std::uint32_t&) -> std::uint32_t { return 50; };
    EXPECT_EQ(readSizedTable(refused, buffer, 4), 50u);
}

}  // namespace
}  // namespace vtl::win
