// libFuzzer target for /proc/net/{tcp,tcp6,udp,udp6} and the sock_diag
// replies. The tables are the kernel's, but the program must not trust any
// text it reads to be well formed: any input parses or is skipped without a
// fault, every row comes from a line of its own, and a netlink buffer is
// never read past its end.

#include <algorithm>
#include <string>

#include "linux/portable/SocketTables.h"
#include "tests/fuzz/FuzzCheck.h"

using vtl::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = vtl::fuzz::textOf(data, size);
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const bool ipv6 : {false, true}) {
        for (const auto protocol : {vtl::TransportProtocol::Tcp, vtl::TransportProtocol::Udp}) {
            const auto rows = vtl::lnx::parseProcNetTable(text, protocol, ipv6);
            require(rows.size() <= lines, "at most one row a line");
            for (const auto& row : rows) {
                require(row.local.ipv6 == ipv6 && row.remote.ipv6 == ipv6, "the family of the table");
                require(protocol == vtl::TransportProtocol::Tcp || row.state == vtl::TcpState::None,
                        "UDP sockets have no TCP state");
            }
        }
    }
    // The same bytes as a netlink reply, copied so that a read past the end
    // is caught by the sanitizer.
    const std::vector<std::uint8_t> bytes(data, data + size);
    vtl::lnx::DiagBatch batch;
    vtl::lnx::parseInetDiagMessages(bytes.data(), bytes.size(), vtl::TransportProtocol::Tcp, batch);
    require(batch.sockets.size() <= size / 16, "a socket needs a message of its own");
    return 0;
}
