/*
 * Fetches the raw page-file list, sums its chained entries and writes the result into the memory
 * metrics. Sizes stay in pages until the page size is applied at the end, and a total of 0 pages
 * is reported as unsupported, not as 0 bytes.
 */
#include "win/portable/PagefileEntries.h"

#include <algorithm>

#include "win/portable/NativeFields.h"

namespace vtl::win {
namespace {

constexpr std::size_t kEntryHeaderBytes = 12;  // next offset, total size, size in use

// Both codes mean that a larger buffer may succeed; another failure ends the read.
bool needsMoreRoom(long status) { return status == kStatusInfoLengthMismatch || status == kStatusBufferTooSmall; }

}  // namespace

std::optional<std::vector<std::uint8_t>> readPagefileList(const NativeInformationQuery& query) {
    std::uint32_t neededBytes = 0;
    const long sizing = query(nullptr, 0, &neededBytes);
    // The class is undocumented: some systems answer the length request
    // without a length, and only a growing buffer finds it.
    if (neededBytes == 0 && !needsMoreRoom(sizing)) return std::nullopt;
    std::uint64_t bufferBytes = neededBytes != 0 ? neededBytes : kPagefileFirstReadBytes;
    // Each failed round at least doubles the size, so the loop ends: starting from 4096 bytes, the
    // ninth read uses 1048576 and the next doubling passes the limit.
    for (;;) {
        std::vector<std::uint8_t> buffer(bufferBytes, 0);
        std::uint32_t returnedBytes = 0;
        const long status = query(buffer.data(), static_cast<std::uint32_t>(bufferBytes), &returnedBytes);
        if (status == kStatusSuccess) {
            // Cutting the buffer to the reported length makes its size the bound for the entry
            // walk; a reported 0 leaves the full size.
            if (returnedBytes != 0 && returnedBytes < bufferBytes) buffer.resize(returnedBytes);
            return buffer;
        }
        if (!needsMoreRoom(status)) return std::nullopt;
        // The size is held in 64 bits so that doubling cannot wrap before the limit is tested.
        bufferBytes = std::max<std::uint64_t>(bufferBytes * 2, returnedBytes);
        if (bufferBytes > kPagefileMostReadBytes) return std::nullopt;
    }
}

PagefileUsage sumPagefileEntries(std::span<const std::uint8_t> buffer) {
    PagefileUsage usage;
    std::size_t offset = 0;
    // The size is tested first because the unsigned subtraction would wrap for a buffer under 12
    // bytes. In a 100-byte buffer the last offset accepted is 88.
    while (buffer.size() >= kEntryHeaderBytes && offset <= buffer.size() - kEntryHeaderBytes) {
        const std::uint8_t* entry = buffer.data() + offset;
        usage.totalPages += readU32(entry + 4);
        usage.inUsePages += readU32(entry + 8);
        ++usage.entries;
        // The link is relative to this entry, and a nonzero one moves the offset forward, so the
        // walk cannot loop.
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
