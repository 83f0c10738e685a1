#pragma once

#include <cstdint>
#include <string>

namespace vtl {

// Number formats shared by every insight text.
std::string formatPercent(double percent);       // 93.26 -> "93.3%"
std::string formatGiB(std::uint64_t bytes);      // "4.00 GiB"
std::string formatMiBps(double bytesPerSecond);  // "150.0 MiB/s"
std::string formatOneDecimal(double value);      // 85 -> "85.0"

// Whole minutes and seconds of a window, fraction discarded: 300000 -> "5".
std::string windowMinutesText(std::int64_t windowMs);
std::string windowSecondsText(std::int64_t windowMs);

}  // namespace vtl
