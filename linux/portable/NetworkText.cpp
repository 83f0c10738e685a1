/*
 * Reads the byte counters of /proc/net/dev into a table keyed by interface name, and builds an
 * interface row from an interface's sysfs texts plus, where there is one, its entry in that table.
 * The link state comes from operstate, with flags and carrier consulted only when operstate is
 * undecided.
 */
#include "linux/portable/NetworkText.h"

#include "linux/portable/TextFields.h"

namespace vtl::lnx {

namespace {

constexpr std::uint64_t kIffUp = 0x1;

bool administrativelyUp(std::string_view flags) {
    flags = trimmed(flags);
    if (!flags.starts_with("0x")) return false;
    // The prefix is cut off before parsing; "0x1003" has bit 0 set and so is up, "0x1002" is not.
    const std::optional<std::uint64_t> value = hexadecimalFrom(flags.substr(2));
    return value && (*value & kIffUp) != 0;
}

}  // namespace

bool operstateUndecided(std::string_view operstate) { return trimmed(operstate) == "unknown"; }

NetDevTable parseNetDev(std::string_view text) {
    // Receive: bytes packets errs drop fifo frame compressed multicast;
    // transmit: bytes packets errs drop fifo colls carrier compressed.
    constexpr std::size_t kReceivedBytes = 0;
    // Eight receive columns come first, so the sent bytes are the ninth column, index 8.
    constexpr std::size_t kSentBytes = 8;
    NetDevTable table;
    forEachLine(text, [&](std::string_view line) {
        // A name holds no ':' and no space; a large counter may follow the
        // colon without a space between.
        const std::size_t colon = line.find(':');
        // This drops the two heading lines, which have no colon.
        if (colon == std::string_view::npos) return;
        const std::string_view name = trimmed(line.substr(0, colon));
        const std::vector<std::string_view> fields = columns(line.substr(colon + 1));
        if (name.empty() || fields.size() <= kSentBytes) return;
        const std::optional<std::uint64_t> received = unsignedFrom(fields[kReceivedBytes]);
        const std::optional<std::uint64_t> sent = unsignedFrom(fields[kSentBytes]);
        // Both counters must parse, or the interface stays out of the table; if a name occurs
        // twice, the later line wins.
        if (received && sent) table[std::string(name)] = {*received, *sent};
    });
    return table;
}

sampling::InterfaceRow interfaceRowFrom(const NetClassFiles& files, const NetDevCounters* counters) {
    sampling::InterfaceRow row;
    // An index that cannot be read becomes 0.
    row.index = static_cast<std::uint32_t>(unsignedFrom(files.ifindex).value_or(0));
    row.alias = files.name;
    // A plain "down" or "dormant" settles the matter as not up, whatever the flags and carrier
    // say.
    const bool up = trimmed(files.operstate) == "up" || (operstateUndecided(files.operstate) &&
                                                         administrativelyUp(files.flags) &&
                                                         trimmed(files.carrier) == "1");
    row.operationallyUp = up;
    row.mediaConnected = up;
    // Parsed as signed because a driver may report -1. That and an unreadable speed both become 0,
    // while 1000 Mbit/s becomes 1000000000.
    const std::optional<std::int64_t> speedMbps = signedFrom(files.speed);
    row.transmitLinkSpeedBitsPerSec =
        (speedMbps && *speedMbps > 0) ? static_cast<std::uint64_t>(*speedMbps) * 1000000u : 0;
    if (counters != nullptr) {
        row.receivedBytes = counters->receivedBytes;
        row.sentBytes = counters->sentBytes;
    }
    // Tells a row whose counters were read as zero from one that had none to read.
    row.countersRead = counters != nullptr;
    return row;
}

}  // namespace vtl::lnx
