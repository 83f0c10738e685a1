#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A search that names a socket rather than a name: ":8080" or "port 8080"
// (a port), "192.0.2.10" or "2001:db8::1" (an address), or both at once
// ("192.0.2.10:443", "[2001:db8::1]:443").

namespace vtl {

struct EndpointQuery {
    std::optional<std::uint16_t> port;
    std::string address;  // lowered, as the program formats addresses; empty for any
};

// Nothing when the query reads as neither a port nor an address.
std::optional<EndpointQuery> endpointQueryOf(const std::string& query);

}  // namespace vtl
