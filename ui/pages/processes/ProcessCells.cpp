/*
 * Turns one process record into the texts of its table row. Each measured value is tested for
 * availability before it is formatted, so a missing figure stays distinct from a real zero. The
 * name cell is built apart, as it also carries the tree indent and the suspension mark.
 */
#include "ui/pages/processes/ProcessCells.h"

#include <algorithm>

#include "ui/text/FormatBounded.h"
#include "ui/text/TextUtf16.h"
#include "ui/text/Formatters.h"
#include "ui/text/TextCut.h"

namespace vtl {

namespace {

// Deeper rows stop moving right: depth 3 gives 6 blanks, depth 8 and depth 10 both give 16. A
// depth must not be negative, as it is cast to an unsigned size.
constexpr int deepestIndent = 8;
constexpr std::size_t longestName = 95;

std::u16string nameCell(const ProcessInfo& process, int depth) {
    std::u16string text(2 * static_cast<std::size_t>(std::min(depth, deepestIndent)), u' ');
    const std::u16string name = cutUtf16(shownUtf16(process.name, longestName), longestName);
    text += name.empty() ? u"<unknown>" : name;
    // Where a stopped process would otherwise pass for an idle one.
    if (knownSuspended(process.suspension)) {
        // Added after the name was cut, so a long name cannot push the mark out.
        text += u"  [" + asciiToUtf16(suspensionName(process.suspension.value)) + u"]";
    }
    return text;
}

}  // namespace

ProcessCellTexts processCellTexts(const ProcessInfo& process, int depth, int sockets, const ProcessTcpRates& tcp) {
    // Carries no unit because the disk cell adds one " KiB" after both halves: 2'048 bytes read
    // with writes refused gives "2/-- KiB".
    const auto kib = [](std::uint64_t bytes) { return formatBounded<32>("%.0f", static_cast<double>(bytes) / 1024.0); };
    const auto mib = [](std::uint64_t bytes) {
        return formatBounded<48>("%.1f MiB", static_cast<double>(bytes) / 1048576.0);
    };
    // The order is the column order, which sortProcessRows also numbers from 0: sockets are 6 and
    // TCP is 7.
    return {
        nameCell(process, depth),
        formatBounded<16>("%u", process.pid),
        process.cpuPercent.available() ? formatBounded<32>("%5.1f", process.cpuPercent.value) : u"  -- ",
        FormatMeasured(process.workingSetBytes, mib),
        // Either half of the traffic can be refused alone; it reads "--", not 0.
        process.ioReadBytes.available() || process.ioWriteBytes.available()
            ? FormatMeasured(process.ioReadBytes, kib) + u"/" + FormatMeasured(process.ioWriteBytes, kib) + u" KiB"
            : u"--",
        process.threadCount.available() ? formatBounded<16>("%u", process.threadCount.value) : u"--",
        sockets >= 0 ? formatBounded<16>("%d", sockets) : u"--",
        FormatMeasured(tcp.receivedBytesPerSec, FormatRate) + u" / " + FormatMeasured(tcp.sentBytesPerSec, FormatRate),
    };
}

}  // namespace vtl
