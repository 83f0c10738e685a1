#pragma once

#include <cstdint>
#include <string>

#include "core/MetricValue.h"

// Text forms of measured values for the console: a number when the value is
// Available, its status name otherwise, never a zero standing in for nothing.

namespace vtl::cli {

// "512 B", "1.5 KiB", "15.9 GiB".
std::string formatBytes(std::uint64_t bytes);
std::string formatRate(std::uint64_t bytesPerSecond);  // "1.5 KiB/s"

std::string formatPercent(const MetricValue<double>& value);             // "12.3%"
std::string formatBytes(const MetricValue<std::uint64_t>& value);
std::string formatRate(const MetricValue<std::uint64_t>& value);
std::string formatCelsius(const MetricValue<double>& value);             // "45.1 C"
std::string formatGigahertz(const MetricValue<std::uint64_t>& kiloHertz);  // "3.60 GHz"

// "12 logical processors", "1 package"; the noun and the status name
// ("physical cores Not supported") when the count is missing.
std::string formatCount(const MetricValue<std::uint32_t>& count, const char* noun);
std::string formatYesNo(const MetricValue<bool>& value);  // "yes", "no"

// "1.9 GiB of 23.5 GiB"; the status name alone when neither is measured
// for the same reason.
std::string formatUsedOfTotal(const MetricValue<std::uint64_t>& used, const MetricValue<std::uint64_t>& total);

// The text followed by spaces up to `width`, and at least one space.
std::string padRight(std::string text, std::size_t width);

// A list's length, or why there is none: "12" and `details` for a list that
// was read, "12" `details` ", Stale" for one kept through a failed read, the
// status name ("Provider error") for one that could not be read.
std::string formatListCount(std::size_t count, MetricStatus status, const std::string& details = {});

// "2026-12-16T09:15:02Z" from 100 ns ticks since 1970.
std::string formatUtcTime(std::int64_t ticks);

// What follows a process count whose list lacks processes the system hid:
// ", partial: Permission denied"; nothing for a whole list.
std::string partialListNote(MetricStatus completeness);

}  // namespace vtl::cli
