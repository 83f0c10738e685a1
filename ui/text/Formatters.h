#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/MetricStatus.h"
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

}  // namespace vtl
