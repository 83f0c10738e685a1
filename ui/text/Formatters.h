#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/MetricValue.h"
#include "ui/text/FormatBounded.h"

namespace vtl {

// "1023 B", "1.0 KiB", "1.00 GiB", "10.0 GiB": binary units, one decimal
// except between 1 and 10 GiB.
std::u16string FormatBytes(std::uint64_t bytes);

// "0 B/s", "1.0 KiB/s", "1.00 MiB/s"; no GiB step.
std::u16string FormatRate(std::uint64_t bytesPerSecond);

// Local time of day "HH:MM:SS" or "HH:MM" for milliseconds since 1970.
std::u16string FormatClock(std::int64_t unixMs, bool withSeconds);

// "label: Not supported": what a page shows instead of a number it does not have.
std::u16string FormatStatusLine(std::string_view label, MetricStatus status);

// A measured value as `format` writes it, or "--" where it was not measured:
// for cells and phrases with no room to say why.
template <typename T, typename Format>
std::u16string FormatMeasured(const MetricValue<T>& value, Format format) {
    return value.available() ? format(value.value) : std::u16string(u"--");
}

// The same with the status name ("Not supported") in place of "--".
template <typename T, typename Format>
std::u16string FormatMeasuredOrStatus(const MetricValue<T>& value, Format format) {
    return value.available() ? format(value.value) : toUtf16(metricStatusName(value.status));
}

// "12": a count in decimal.
std::u16string FormatUnsigned(std::uint32_t value);

// How long a list is: "12 processes"; "12 processes (Stale)" for one kept
// through a failed read; "services Not supported" for one that could not be
// read. `plural` names what is counted.
std::u16string FormatListCount(std::size_t count, MetricStatus status, std::string_view plural);

}  // namespace vtl
