#include "linux/SystemBus.h"

namespace vtl::lnx {

BusConnection openBus(const std::string& address, int& error) {
    sd_bus* bus = nullptr;
    if (address.empty()) {
        error = sd_bus_open_system(&bus);
        return BusConnection(error >= 0 ? bus : nullptr);
    }
    error = sd_bus_new(&bus);
    if (error < 0) return nullptr;
    BusConnection connection(bus);
    if ((error = sd_bus_set_address(bus, address.c_str())) < 0 || (error = sd_bus_set_bus_client(bus, 1)) < 0 ||
        (error = sd_bus_start(bus)) < 0) {
        return nullptr;
    }
    return connection;
}

}  // namespace vtl::lnx
