// libFuzzer target for /proc/[pid]/stat. A process chooses its own name, and
// the name sits in the middle of the line between "(" and ")", so it may hold
// parentheses, spaces, line breaks and bytes that are not UTF-8. Any input
// must parse or be refused without a fault; and whatever the name, a stat
// line around it must give back that exact name and the numbers after it.

#include <string>

#include "linux/portable/ProcPidText.h"
#include "tests/fuzz/FuzzCheck.h"

using vtl::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = vtl::fuzz::textOf(data, size);
    if (const auto stat = vtl::lnx::parseProcPidStat(text)) {
        require(stat->comm.size() < text.size(), "the name is part of the line");
    }

    const std::string line = "4242 (" + std::string(text) +
                             ") S 17 4242 4242 0 -1 4194560 90 0 0 0 12 30 0 0 20 0 3 0 5555 1000 77 "
                             "18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0\n";
    const auto stat = vtl::lnx::parseProcPidStat(line);
    require(stat.has_value(), "a stat line with any name parses");
    require(stat->comm == text, "the name comes back byte for byte");
    require(stat->pid == 4242 && stat->parentPid == 17, "the ids around the name");
    require(stat->cpuTicks == 42 && stat->threadCount == 3 && stat->startTicks == 5555 && stat->residentPages == 77,
            "the numbers after the name");
    return 0;
}
