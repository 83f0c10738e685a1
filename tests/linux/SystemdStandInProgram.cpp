// The service manager's stand-in as a program of its own, for tests that run
// a whole front end against it: starts a private bus with one stopped unit,
// "vtl-demo.service", prints the bus address on a line of its own, and serves
// until its standard input closes; then prints each manager call received,
// one a line, and stops the bus.

#include <iostream>
#include <string>

#include "tests/linux/SystemdStandIn.h"

int main() {
    vtl::test::PrivateBus bus;
    if (!bus.running()) {
        std::cerr << "dbus-daemon did not start\n";
        return 1;
    }
    vtl::test::StandInUnit demo;
    demo.description = "Vantrel end-to-end demo service";
    vtl::test::SystemdStandIn manager(bus.address(), {{"vtl-demo.service", demo}}, {"vtl-demo.service"});
    if (!manager.serving()) {
        std::cerr << "the stand-in is not serving\n";
        return 1;
    }
    std::cout << bus.address() << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
    }
    for (const std::string& call : manager.calls()) std::cout << call << '\n';
    return 0;
}
