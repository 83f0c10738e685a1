/*
 * Turns measured values into console text. The functions taking a MetricValue test it first and
 * put its status name in place of a value that is not available; byte and rate values then go
 * through the plain integer overloads, so one scaling loop serves them all. Nothing here keeps
 * state between calls.
 */
#include "app/cli/CliFormat.h"

#include <algorithm>
#include <cstdio>

#include "core/UtcTimestamp.h"

namespace vtl::cli {
namespace {

// `format` must consume exactly one double. The buffer holds 63 characters and the terminator;
// snprintf cuts longer text instead of overrunning it.
std::string printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

std::string formatBytes(std::uint64_t bytes) {
    static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB"};
    if (bytes < 1024) return std::to_string(bytes) + " B";
    double scaled = static_cast<double>(bytes);
    std::size_t unit = 0;
    // The second condition stops at PiB and keeps the index inside kUnits: 1536 becomes 1.5 KiB,
    // while 2^60 bytes stay 1024.0 PiB.
    while (scaled >= 1024.0 && unit + 1 < std::size(kUnits)) {
        scaled /= 1024.0;
        ++unit;
    }
    return printed("%.1f ", scaled) + kUnits[unit];
}

std::string formatRate(std::uint64_t bytesPerSecond) { return formatBytes(bytesPerSecond) + "/s"; }

std::string formatPercent(const MetricValue<double>& value) {
    return value.available() ? printed("%.1f%%", value.value) : metricStatusName(value.status);
}

std::string formatBytes(const MetricValue<std::uint64_t>& value) {
    return value.available() ? formatBytes(value.value) : metricStatusName(value.status);
}

std::string formatRate(const MetricValue<std::uint64_t>& value) {
    return value.available() ? formatRate(value.value) : metricStatusName(value.status);
}

std::string formatCelsius(const MetricValue<double>& value) {
    return value.available() ? printed("%.1f C", value.value) : metricStatusName(value.status);
}

std::string formatGigahertz(const MetricValue<std::uint64_t>& kiloHertz) {
    return kiloHertz.available() ? printed("%.2f GHz", static_cast<double>(kiloHertz.value) / 1e6)
                                 : metricStatusName(kiloHertz.status);
}

std::string formatCount(const MetricValue<std::uint32_t>& count, const char* noun) {
    // Only a measured count of exactly 1 drops the s: zero gives "0 packages", and a missing count
    // keeps the plural.
    const std::string plural = std::string(noun) + (count.available() && count.value == 1 ? "" : "s");
    if (!count.available()) return plural + " " + metricStatusName(count.status);
    return std::to_string(count.value) + " " + plural;
}

std::string formatYesNo(const MetricValue<bool>& value) {
    if (!value.available()) return metricStatusName(value.status);
    return value.value ? "yes" : "no";
}

std::string formatUsedOfTotal(const MetricValue<std::uint64_t>& used, const MetricValue<std::uint64_t>& total) {
    // Two different statuses are both printed, one on each side of "of", so neither reason is
    // lost.
    if (!used.available() && used.status == total.status) return metricStatusName(used.status);
    return formatBytes(used) + " of " + formatBytes(total);
}

std::string padRight(std::string text, std::size_t width) {
    // Text already at or past the width grows by one space, so 6 characters at width 4 become 7.
    text.resize(std::max(text.size() + 1, width), ' ');
    return text;
}

std::string formatListCount(std::size_t count, MetricStatus status, const std::string& details) {
    if (status == MetricStatus::Available) return std::to_string(count) + details;
    if (status == MetricStatus::Stale) return std::to_string(count) + details + ", " + metricStatusName(status);
    return metricStatusName(status);
}

// Ten million ticks make a second, and the integer division drops the fraction: 15'000'000 ticks
// give second 1.
std::string formatUtcTime(std::int64_t ticks) { return utcTimestamp(ticks / 10'000'000); }

std::string partialListNote(MetricStatus completeness) {
    if (completeness == MetricStatus::Available) return {};
    return std::string(", partial: ") + metricStatusName(completeness);
}

}  // namespace vtl::cli
