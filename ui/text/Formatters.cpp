/*
 * Turns byte counts, rates, times and statuses into short UTF-16 texts. Numbers go through
 * formatBounded with a fixed buffer, while labels and status names go through toUtf16 and are
 * joined on.
 */
#include "ui/text/Formatters.h"

#include <ctime>

namespace vtl {

std::u16string FormatBytes(std::uint64_t bytes) {
    auto value = static_cast<double>(bytes);
    // Tested from the largest unit down, so the first match decides both unit and decimals:
    // 1,610,612,736 fails this test, passes the next and gives "1.50 GiB".
    if (bytes >= 10'737'418'240ull) return formatBounded<64>("%.1f GiB", value / 1073741824.0);
    if (bytes >= 1'073'741'824ull) return formatBounded<64>("%.2f GiB", value / 1073741824.0);
    if (bytes >= 1'048'576ull) return formatBounded<64>("%.1f MiB", value / 1048576.0);
    if (bytes >= 1024ull) return formatBounded<64>("%.1f KiB", value / 1024.0);
    return formatBounded<64>("%llu B", static_cast<unsigned long long>(bytes));
}

std::u16string FormatRate(std::uint64_t bytesPerSecond) {
    auto value = static_cast<double>(bytesPerSecond);
    if (bytesPerSecond < 1024ull) return formatBounded<64>("%llu B/s", static_cast<unsigned long long>(bytesPerSecond));
    if (bytesPerSecond < 1'048'576ull) return formatBounded<64>("%.1f KiB/s", value / 1024.0);
    // Larger rates stay in MiB: 2,147,483,648 gives "2048.00 MiB/s".
    return formatBounded<64>("%.2f MiB/s", value / 1048576.0);
}

std::u16string FormatClock(std::int64_t unixMs, bool withSeconds) {
    std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
    std::tm local{};
#ifdef _WIN32
    // The two platforms take the arguments in opposite order and report failure differently, one
    // by a nonzero code and the other by null. Either way the text is empty.
    if (localtime_s(&local, &seconds) != 0) return {};
#else
    if (localtime_r(&seconds, &local) == nullptr) return {};
#endif
    if (withSeconds) return formatBounded<32>("%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return formatBounded<32>("%02d:%02d", local.tm_hour, local.tm_min);
}

std::u16string FormatStatusLine(std::string_view label, MetricStatus status) {
    std::u16string text = toUtf16(label);
    text += u": ";
    text += toUtf16(metricStatusName(status));
    return text;
}

// The largest value, 4294967295, has ten digits and fits the buffer with its terminator.
std::u16string FormatUnsigned(std::uint32_t value) { return formatBounded<16>("%u", value); }

std::u16string FormatListCount(std::size_t count, MetricStatus status, std::string_view plural) {
    const std::u16string noun = toUtf16(plural);
    // The count is used only for Available and Stale; under another status it is ignored, even
    // when it is not zero.
    if (status == MetricStatus::Available) return formatBounded<32>("%zu ", count) + noun;
    if (status == MetricStatus::Stale) return formatBounded<32>("%zu ", count) + noun + u" (Stale)";
    return noun + u" " + toUtf16(metricStatusName(status));
}

}  // namespace vtl
