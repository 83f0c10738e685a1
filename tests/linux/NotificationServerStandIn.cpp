// The desktop's notification server as a stand-in, for the window's alert
// tests: starts a private bus, owns org.freedesktop.Notifications on it,
// prints the bus address on a line of its own and then serves. Each Notify
// is answered with a new id and printed at once as "Notify <id> <summary>|<body>";
// a line "invoke N" on standard input says on the bus that the user chose
// notification N, as a server does. It stops the bus when standard input
// closes.

#include <poll.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "linux/SystemBus.h"
#include "tests/linux/SystemdStandIn.h"

namespace {

constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

struct Server {
    std::uint32_t nextId = 1;
};

int notify(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* server = static_cast<Server*>(data);
    const char* application = nullptr;
    std::uint32_t replaces = 0;
    const char* icon = nullptr;
    const char* summary = nullptr;
    const char* body = nullptr;
    const int read = sd_bus_message_read(message, "susss", &application, &replaces, &icon, &summary, &body);
    if (read < 0) return read;
    const std::uint32_t id = server->nextId++;
    std::cout << "Notify " << id << ' ' << summary << '|' << body << std::endl;
    return sd_bus_reply_method_return(message, "u", id);
}

int capabilities(sd_bus_message* message, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(message, "as", 2, "body", "actions");
}

int information(sd_bus_message* message, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(message, "ssss", "stand-in", "vantrel tests", "1", "1.2");
}

const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", notify, 0),
    SD_BUS_METHOD("GetCapabilities", "", "as", capabilities, 0),
    SD_BUS_METHOD("GetServerInformation", "", "ssss", information, 0),
    SD_BUS_SIGNAL("ActionInvoked", "us", 0),
    SD_BUS_VTABLE_END,
};

// The commands of standard input, until it closes: false then.
bool readCommands(sd_bus* bus, std::string& pending) {
    char chunk[256];
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (got <= 0) return false;
    pending.append(chunk, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
        const std::string line = pending.substr(0, end);
        if (line.rfind("invoke ", 0) == 0) {
            const auto id = static_cast<std::uint32_t>(std::stoul(line.substr(7)));
            sd_bus_emit_signal(bus, kPath, kInterface, "ActionInvoked", "us", id, "default");
        }
    }
    return true;
}

}  // namespace

int main() {
    vtl::test::PrivateBus bus;
    if (!bus.running()) {
        std::cerr << "dbus-daemon did not start\n";
        return 1;
    }
    int error = 0;
    vtl::lnx::BusConnection connection = vtl::lnx::openBus(bus.address(), error);
    Server server;
    if (!connection || sd_bus_add_object_vtable(connection.get(), nullptr, kPath, kInterface, kVtable, &server) < 0 ||
        sd_bus_request_name(connection.get(), kInterface, 0) < 0) {
        std::cerr << "the stand-in is not serving\n";
        return 1;
    }
    std::cout << bus.address() << std::endl;
    std::string pending;
    for (;;) {
        while (sd_bus_process(connection.get(), nullptr) > 0) {
        }
        pollfd watched[2] = {{sd_bus_get_fd(connection.get()), static_cast<short>(sd_bus_get_events(connection.get())), 0},
                             {STDIN_FILENO, POLLIN, 0}};
        if (::poll(watched, 2, 100) < 0) break;
        if ((watched[1].revents & (POLLIN | POLLHUP)) != 0 && !readCommands(connection.get(), pending)) break;
    }
    return 0;
}
