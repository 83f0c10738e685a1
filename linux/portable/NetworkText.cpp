#include "linux/portable/NetworkText.h"

#include "linux/portable/TextFields.h"

namespace vtl::lnx {

namespace {

constexpr std::uint64_t kIffUp = 0x1;

bool administrativelyUp(std::string_view flags) {
    flags = trimmed(flags);
    if (!flags.starts_with("0x")) return false;
    std::uint64_t value = 0;
    for (const char c : flags.substr(2)) {
        const int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return (value & kIffUp) != 0;
}

}  // namespace

bool operstateUndecided(std::string_view operstate) { return trimmed(operstate) == "unknown"; }

sampling::InterfaceRow interfaceRowFrom(const NetClassFiles& files) {
    sampling::InterfaceRow row;
    row.index = static_cast<std::uint32_t>(unsignedFrom(files.ifindex).value_or(0));
    row.alias = files.name;
    const bool up = trimmed(files.operstate) == "up" || (operstateUndecided(files.operstate) &&
                                                         administrativelyUp(files.flags) &&
                                                         trimmed(files.carrier) == "1");
    row.operationallyUp = up;
    row.mediaConnected = up;
    const std::optional<std::int64_t> speedMbps = signedFrom(files.speed);
    row.transmitLinkSpeedBitsPerSec =
        (speedMbps && *speedMbps > 0) ? static_cast<std::uint64_t>(*speedMbps) * 1000000u : 0;
    const std::optional<std::uint64_t> received = unsignedFrom(files.rxBytes);
    const std::optional<std::uint64_t> sent = unsignedFrom(files.txBytes);
    row.receivedBytes = received.value_or(0);
    row.sentBytes = sent.value_or(0);
    row.countersRead = received && sent;
    return row;
}

}  // namespace vtl::lnx
