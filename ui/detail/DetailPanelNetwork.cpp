/*
 * Writes the network part of a process's panel from one snapshot. Two early exits come first, when
 * the connection list as a whole is unusable or when this pid is among those whose sockets are
 * hidden, and each leaves one dim line with the reason. Otherwise the matching sockets are
 * gathered once and feed both the summary and the scrolled list, with the TCP rates between them.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "analysis/ProcessConnections.h"
#include "core/EndpointText.h"
#include "ui/detail/DetailPanelSections.h"
#include "ui/text/Formatters.h"

namespace vtl {

namespace {

// Both rates come from the same lists, so they are measured or not together.
std::u16string tcpRatesLine(const ProcessTcpRates& rates) {
    std::u16string line = u"TCP in/out (TCP only, approximate): ";
    if (!rates.receivedBytesPerSec.available()) return line + toUtf16(metricStatusName(rates.receivedBytesPerSec.status));
    return line + FormatRate(rates.receivedBytesPerSec.value) + u" in, " +
           FormatMeasured(rates.sentBytesPerSec, FormatRate) + u" out";
}

}  // namespace

void describeNetwork(DetailPanelWriter& out, const ProcessInfo& process, const SystemSnapshot& snapshot) {
    const MetricStatus listStatus = snapshot.connectionsStatus;
    if (listStatus != MetricStatus::Available && listStatus != MetricStatus::Stale) {
        out.line(u"Network: " + shownUtf16(metricStatusName(listStatus)), PaletteSlot::TextDim);
        return;
    }
    const std::vector<std::uint32_t>& hidden = snapshot.connectionsHiddenPids;
    // Needs connectionsHiddenPids sorted ascending; in an unsorted list a hidden pid could be
    // missed and reported as if its sockets were known.
    if (std::binary_search(hidden.begin(), hidden.end(), process.pid)) {
        out.line(u"Network: " + shownUtf16(metricStatusName(MetricStatus::PermissionDenied)), PaletteSlot::TextDim);
        return;
    }
    // Holds pointers into snapshot.connections, so the snapshot must stay unchanged until the
    // lines are built.
    ConnectionsOfProcess held;
    for (const ConnectionInfo& socket : snapshot.connections) {
        if (socket.pid.available() && socket.pid.value == process.pid) held.push_back(&socket);
    }
    out.line(u"Network: " + shownUtf16(connectionSummary(held)));
    out.line(tcpRatesLine(tcpRatesOf(snapshot, process.pid)), PaletteSlot::TextDim);
    std::vector<std::u16string> lines;
    lines.reserve(held.size());
    for (const ConnectionInfo* socket : listeningFirst(held)) lines.push_back(shownUtf16("  " + connectionLine(*socket)));
    out.scrolledLines(lines, PaletteSlot::TextDim);
}

}  // namespace vtl
