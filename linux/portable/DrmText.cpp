/*
 * Builds a graphics adapter record from the texts of one card's sysfs files, and recognises which
 * directory names are cards. drmAdapter fills in the identity first, so a sleeping card still
 * appears by name, and then passes each figure through exposed.
 */
#include "linux/portable/DrmText.h"

#include <algorithm>

#include "linux/portable/TextFields.h"

namespace vtl::lnx {

namespace {

template <typename T>
MetricValue<T> exposed(const std::optional<std::string>& text) {
    // An absent file and text that is not a number end the same way, as NotSupported.
    const std::optional<std::uint64_t> number = text ? unsignedFrom(*text) : std::nullopt;
    if (!number) return MetricValue<T>::missing(MetricStatus::NotSupported);
    return MetricValue<T>::of(static_cast<T>(*number));
}

}  // namespace

GpuAdapterMetrics drmAdapter(const DrmCardFiles& files) {
    GpuAdapterMetrics adapter;
    adapter.luid = files.card;
    const std::string driver(lineValue(files.deviceUevent, "DRIVER", '=').value_or("unknown driver"));
    adapter.name = "card" + std::to_string(files.card) + " (" + driver + ")";
    if (files.suspended) return adapter;  // every figure Unavailable
    adapter.utilization = exposed<double>(files.busyPercent);
    if (adapter.utilization.available()) adapter.utilization.value = std::min(adapter.utilization.value, 100.0);
    adapter.dedicatedTotalBytes = exposed<std::uint64_t>(files.vramTotal);
    adapter.dedicatedUsedBytes = exposed<std::uint64_t>(files.vramUsed);
    return adapter;
}

std::optional<unsigned> drmCardNumber(std::string_view name) {
    if (!name.starts_with("card")) return std::nullopt;
    const std::optional<std::uint64_t> number = unsignedFrom(name.substr(4));
    // The limit keeps the cast within unsigned, and blanks are refused separately, so a padded
    // number is no card. "card1-eDP-1" leaves "1-eDP-1", which does not parse.
    if (!number || *number > 1'000'000 || name.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
    return static_cast<unsigned>(*number);
}

}  // namespace vtl::lnx
