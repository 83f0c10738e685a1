#include "ui/pages/processes/ProcessSort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace vtl {

namespace {

unsigned char foldAscii(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Byte order with ASCII letters folded; other UTF-8 bytes compare as they
// are, the same in every locale.
bool nameBefore(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return foldAscii(x) < foldAscii(y); });
}

// Unmeasured CPU sorts below every measured value. A NaN would break the
// ordering the sort relies on, so it counts as unmeasured too.
double cpuKey(const ProcessInfo& process) {
    if (!process.cpuPercent.available() || std::isnan(process.cpuPercent.value)) return -1.0;
    return process.cpuPercent.value;
}

std::uint64_t memoryKey(const ProcessInfo& process) {
    return process.workingSetBytes.available() ? process.workingSetBytes.value : 0;
}

template <typename Less>
void sortRows(std::vector<ProcessRow>& rows, bool ascending, Less less) {
    if (ascending) {
        std::sort(rows.begin(), rows.end(),
                  [&](const ProcessRow& a, const ProcessRow& b) { return less(*a.process, *b.process); });
    } else {
        std::sort(rows.begin(), rows.end(),
                  [&](const ProcessRow& a, const ProcessRow& b) { return less(*b.process, *a.process); });
    }
}

}  // namespace

void sortProcessRows(std::vector<ProcessRow>& rows, int column, bool ascending, const ProcessSocketCounts& sockets) {
    switch (column) {
    case 0:
        sortRows(rows, ascending, [](const ProcessInfo& a, const ProcessInfo& b) { return nameBefore(a.name, b.name); });
        break;
    case 1: sortRows(rows, ascending, [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; }); break;
    case 2:
        sortRows(rows, ascending, [](const ProcessInfo& a, const ProcessInfo& b) { return cpuKey(a) < cpuKey(b); });
        break;
    case 6:
        sortRows(rows, ascending, [&](const ProcessInfo& a, const ProcessInfo& b) {
            return sockets.countOf(a.pid) < sockets.countOf(b.pid);
        });
        break;
    case 7:
        sortRows(rows, ascending, [&](const ProcessInfo& a, const ProcessInfo& b) {
            return sockets.tcpRateOf(a.pid) < sockets.tcpRateOf(b.pid);
        });
        break;
    default:
        // "Disk R+W" and "Threads" order by memory as "Memory" does.
        sortRows(rows, ascending,
                 [](const ProcessInfo& a, const ProcessInfo& b) { return memoryKey(a) < memoryKey(b); });
        break;
    }
}

}  // namespace vtl
