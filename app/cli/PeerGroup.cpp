/*
 * Reduces a peer address to a key that is equal for connections counted together.
 */
#include "app/cli/PeerGroup.h"

#include <algorithm>

namespace vtl::cli {

boost::asio::ip::address peerGroupOf(const boost::asio::ip::address& peer) {
    if (!peer.is_v6()) return peer;
    const boost::asio::ip::address_v6 v6 = peer.to_v6();
    // Must come before the zeroing below, which would turn every mapped IPv4 address into the same
    // all-zero key.
    if (v6.is_v4_mapped()) return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6);
    boost::asio::ip::address_v6::bytes_type bytes = v6.to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return boost::asio::ip::address_v6(bytes);
}

}  // namespace vtl::cli
