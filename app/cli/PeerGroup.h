#pragma once

// Asio's headers use std::exchange and friends without including <utility>,
// which the C++20 library no longer brings in for them.
#include <utility>

#include <boost/asio/ip/address.hpp>

namespace vtl::cli {

// The address that stands for a peer when connections are counted per peer:
// an IPv4 address as it is (also when it arrives mapped into IPv6), an IPv6
// address as its /64, since one machine is normally given a whole /64 and
// may connect from any address in it.
boost::asio::ip::address peerGroupOf(const boost::asio::ip::address& peer);

}  // namespace vtl::cli
