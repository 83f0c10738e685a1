/*
 * Turns raw measurements into display strings: the number formatters scale a value to its shown
 * unit where needed and share one snprintf helper, while the window texts use integer division.
 */
#include "analysis/InsightTextFormat.h"

#include <cstdio>

namespace vtl {
namespace {

constexpr double kBytesPerGiB = 1073741824.0;
constexpr double kBytesPerMiB = 1048576.0;

std::string oneNumber(const char* format, double value) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, format, value);
    if (length < 0) return {};
    // snprintf returns the length without the terminator, so 63 characters still fit here and a
    // result of 64 already means the text was cut.
    if (static_cast<std::size_t>(length) < sizeof text) return std::string(text, static_cast<std::size_t>(length));
    // Only an absurd magnitude gets here; format it again at full length.
    std::string wide(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(wide.data(), wide.size(), format, value);
    wide.resize(static_cast<std::size_t>(length));
    return wide;
}

}  // namespace

std::string formatPercent(double percent) { return oneNumber("%.1f%%", percent); }

std::string formatGiB(std::uint64_t bytes) { return oneNumber("%.2f GiB", static_cast<double>(bytes) / kBytesPerGiB); }

std::string formatMiBps(double bytesPerSecond) { return oneNumber("%.1f MiB/s", bytesPerSecond / kBytesPerMiB); }

std::string formatOneDecimal(double value) { return oneNumber("%.1f", value); }

// 90000 ms reads "1" here but "90" in seconds.
std::string windowMinutesText(std::int64_t windowMs) { return std::to_string(windowMs / 60'000); }

std::string windowSecondsText(std::int64_t windowMs) { return std::to_string(windowMs / 1'000); }

}  // namespace vtl
