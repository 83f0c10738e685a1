#pragma once

#include <string>

#include "core/ConnectionInfo.h"

// Texts of the connection records, made by the program from their bytes and
// numbers, so no text a system or a peer chose reaches the screen.

namespace vtl {

// IPv4 dotted; IPv6 in its shortest form (the longest run of two or more zero
// groups as "::", lower-case hexadecimal); an IPv4-mapped IPv6 address as the
// IPv4 address it carries.
std::string formatAddress(const SocketEndpoint& endpoint);

// The address and port: "192.0.2.10:8080", "[2001:db8::1]:443".
std::string formatEndpoint(const SocketEndpoint& endpoint);

// "TCP" or "UDP".
const char* protocolName(TransportProtocol protocol);

// "listening", "established", "time_wait" ...; "none" for a UDP socket.
const char* tcpStateName(TcpState state);

// Whether the socket waits for peers: a TCP one listening, or a UDP one bound
// to a port with no peer of its own.
bool isListening(const ConnectionInfo& connection);

// "listening 0.0.0.0:8080", "192.0.2.10:51514 -> 203.0.113.5:443 established",
// "UDP 0.0.0.0:5353".
std::string connectionLine(const ConnectionInfo& connection);

}  // namespace vtl
