// The service manager's stand-in as a program of its own, for tests that run
// a whole front end against it: starts a private bus with one stopped unit,
// "vtl-demo.service" (with --running, also "vtl-busy.service", running in the
// control group /system.slice/vtl-busy.service), prints the bus address on a
// line of its own, and serves until its standard input closes; then prints
// each manager call received, one a line, and stops the bus.

#include <iostream>
#include <map>
#include <string>

#include "tests/linux/SystemdStandIn.h"

int main(int argc, char** argv) {
    vtl::test::PrivateBus bus;
    if (!bus.running()) {
        std::cerr << "dbus-daemon did not start\n";
        return 1;
    }
    vtl::test::StandInUnit demo;
    demo.description = "Vantrel end-to-end demo service";
    std::map<std::string, vtl::test::StandInUnit> units = {{"vtl-demo.service", demo}};
    if (argc > 1 && std::string(argv[1]) == "--running") {
        vtl::test::StandInUnit busy;
        busy.description = "Vantrel end-to-end busy service";
        busy.activeState = "active";
        busy.mainPid = 4242;
        units.emplace("vtl-busy.service", busy);
    }
    vtl::test::SystemdStandIn manager(bus.address(), units, {"vtl-demo.service"});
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
