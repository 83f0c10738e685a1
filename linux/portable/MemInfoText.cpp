/*
 * Builds the memory record from two texts: single figures looked up by key in meminfo, and sums
 * over the rows of the swap table. The total is read first, since used memory and load are derived
 * from it and nothing can be said without it. Figures that are absent become NotSupported one by
 * one and leave the others standing.
 */
#include "linux/portable/MemInfoText.h"

#include <algorithm>
#include <optional>

#include "linux/portable/TextFields.h"
#include "sampling/MemoryUnreadable.h"

namespace vtl::lnx {

namespace {

MetricValue<std::uint64_t> figure(std::optional<std::uint64_t> bytes) {
    return bytes ? MetricValue<std::uint64_t>::of(*bytes) : MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
}

std::optional<std::uint64_t> meminfoBytes(std::string_view meminfo, std::string_view key) {
    const std::optional<std::string_view> value = lineValue(meminfo, key);
    return value ? kibibytesFrom(*value) : std::nullopt;
}

// No swap space comes near this (1 PiB); a larger figure is damage, and
// refusing it keeps the sum clear of overflow.
constexpr std::uint64_t kLargestSwapKib = std::uint64_t{1} << 40;

// Sizes and use of every swap area ("Filename Type Size Used Priority", in KiB).
// An area never counts as using more than its size.
void applySwaps(MemoryMetrics& memory, std::string_view swaps) {
    std::uint64_t totalKib = 0;
    std::uint64_t usedKib = 0;
    // A row that is short or does not parse is skipped alone; the rows after it still count.
    forEachLine(swaps, [&](std::string_view line) {
        const std::vector<std::string_view> fields = columns(line);
        if (fields.size() < 4) return;
        const std::optional<std::uint64_t> size = unsignedFrom(fields[2]);
        const std::optional<std::uint64_t> used = unsignedFrom(fields[3]);
        if (!size || !used) return;  // the header line
        // Subtracting from the limit cannot wrap, because totalKib never passes it. An area that
        // would exceed the limit is left out whole, and the sum in bytes stays at 2^50 or below.
        if (*size > kLargestSwapKib - totalKib) return;
        totalKib += *size;
        usedKib += std::min(*used, *size);
    });
    // Without swap both figures are NotSupported rather than zero.
    if (totalKib == 0) {
        memory.pagefileTotalBytes = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
        memory.pagefileUsedBytes = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
        return;
    }
    memory.pagefileTotalBytes = MetricValue<std::uint64_t>::of(totalKib * 1024);
    memory.pagefileUsedBytes = MetricValue<std::uint64_t>::of(usedKib * 1024);
}

}  // namespace

MemoryMetrics memoryFromMeminfo(std::string_view meminfo, std::string_view swaps) {
    const std::optional<std::uint64_t> total = meminfoBytes(meminfo, "MemTotal");
    // Zero is refused too, as the load figure below divides by the total.
    if (!total || *total == 0) return sampling::memoryUnreadable();

    MemoryMetrics memory;
    memory.totalBytes = MetricValue<std::uint64_t>::of(*total);
    std::optional<std::uint64_t> available = meminfoBytes(meminfo, "MemAvailable");
    // Without this cap the unsigned subtraction for used memory could wrap, and the load could
    // fall below zero.
    if (available && *available > *total) available = total;
    memory.availableBytes = figure(available);
    memory.usedBytes = figure(available ? std::optional<std::uint64_t>(*total - *available) : std::nullopt);
    memory.cachedBytes = figure(meminfoBytes(meminfo, "Cached"));
    memory.committedBytes = figure(meminfoBytes(meminfo, "Committed_AS"));
    memory.commitLimitBytes = figure(meminfoBytes(meminfo, "CommitLimit"));
    applySwaps(memory, swaps);
    // With 16 GiB in total and 4 GiB available the load is 100 x (1 - 0.25) = 75.
    memory.loadPercent =
        available ? MetricValue<double>::of(100.0 * (1.0 - static_cast<double>(*available) / static_cast<double>(*total)))
                  : MetricValue<double>::missing(MetricStatus::NotSupported);
    return memory;
}

}  // namespace vtl::lnx
