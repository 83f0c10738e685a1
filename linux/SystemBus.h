#pragma once

#include <systemd/sd-bus.h>

#include <memory>
#include <string>

// Connections to D-Bus through sd-bus. An sd-bus connection belongs to one
// thread, so each provider operation that runs on its own thread opens its
// own.

namespace vtl::lnx {

struct BusCloser {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using BusConnection = std::unique_ptr<sd_bus, BusCloser>;

struct MessageReleaser {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using BusMessage = std::unique_ptr<sd_bus_message, MessageReleaser>;

// An sd_bus_error freed with the object.
struct BusError {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    BusError() = default;
    ~BusError() { sd_bus_error_free(&error); }
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;
    bool is(const char* name) const { return sd_bus_error_has_name(&error, name) != 0; }
};

// The bus at `address` ("unix:path=..."), or the system bus when it is
// empty, whose method calls wait at most 2 s for their reply. Null when there is no such bus (a container has none); `error`
// then holds the negative errno.
BusConnection openBus(const std::string& address, int& error);

}  // namespace vtl::lnx
