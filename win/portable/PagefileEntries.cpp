#include "win/portable/PagefileEntries.h"

#include "win/portable/NativeFields.h"

namespace vtl::win {
namespace {

constexpr std::size_t kEntryHeaderBytes = 12;  // next offset, total size, size in use

}  // namespace

PagefileUsage sumPagefileEntries(std::span<const std::uint8_t> buffer) {
    PagefileUsage usage;
    std::size_t offset = 0;
    while (buffer.size() >= kEntryHeaderBytes && offset <= buffer.size() - kEntryHeaderBytes) {
        const std::uint8_t* entry = buffer.data() + offset;
        usage.totalPages += readU32(entry + 4);
        usage.inUsePages += readU32(entry + 8);
        ++usage.entries;
        const std::uint32_t next = readU32(entry);
        if (next == 0) break;
        offset += next;  // a link past the end fails the loop test
    }
    return usage;
}

void applyPagefileUsage(MemoryMetrics& metrics, const PagefileUsage& usage, std::uint64_t pageSizeBytes) {
    if (usage.totalPages == 0 || pageSizeBytes == 0) {
        markPagefilesUnsupported(metrics);
        return;
    }
    metrics.pagefileTotalBytes = MetricValue<std::uint64_t>::of(usage.totalPages * pageSizeBytes);
    metrics.pagefileUsedBytes = MetricValue<std::uint64_t>::of(usage.inUsePages * pageSizeBytes);
}

void markPagefilesUnsupported(MemoryMetrics& metrics) {
    metrics.pagefileTotalBytes = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    metrics.pagefileUsedBytes = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
}

}  // namespace vtl::win
