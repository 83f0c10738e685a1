#include "linux/SystemBus.h"

#include <cstdint>

namespace vtl::lnx {

namespace {

// sd-bus waits 25 s for a reply by default; a manager busy with a reload or
// an upgrade would hold every measurement that long.
constexpr std::uint64_t kMethodTimeoutUs = 2'000'000;

}  // namespace

BusConnection openBus(const std::string& address, int& error) {
    sd_bus* bus = nullptr;
    if (address.empty()) {
        error = sd_bus_open_system(&bus);
        if (error < 0) return nullptr;
        BusConnection connection(bus);
        if ((error = sd_bus_set_method_call_timeout(bus, kMethodTimeoutUs)) < 0) return nullptr;
        return connection;
    }
    error = sd_bus_new(&bus);
    if (error < 0) return nullptr;
    BusConnection connection(bus);
    if ((error = sd_bus_set_address(bus, address.c_str())) < 0 || (error = sd_bus_set_bus_client(bus, 1)) < 0 ||
        (error = sd_bus_set_method_call_timeout(bus, kMethodTimeoutUs)) < 0 || (error = sd_bus_start(bus)) < 0) {
        return nullptr;
    }
    return connection;
}

}  // namespace vtl::lnx
