#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/TelemetryRecords.h"
#include "win/portable/NativeInformationQuery.h"

// The page files as the native system-information routine lists them: a
// chain of entries, each starting with the byte offset of the next (0 for the
// last), then the total size and the size in use, both in pages (32-bit, at
// offsets 4 and 8). The file name that follows is not read.

namespace vtl::win {

// Bounds of the growing read.
inline constexpr std::uint32_t kPagefileFirstReadBytes = 4u * 1024u;
inline constexpr std::uint32_t kPagefileMostReadBytes = 1024u * 1024u;

// The page-file list through the routine bound to its class: read into a
// buffer of the length the length request names or, when it names none but
// says the length did not match, of the first bound; the buffer doubles while
// the routine asks for more room, up to the last bound. Nothing when the
// class is refused, there is no page file, or the list does not fit.
std::optional<std::vector<std::uint8_t>> readPagefileList(const NativeInformationQuery& query);

struct PagefileUsage {
    std::uint64_t totalPages = 0;
    std::uint64_t inUsePages = 0;
    std::uint32_t entries = 0;
};

// Sums every entry of the chain that lies wholly inside the buffer; a link
// pointing outside it ends the walk.
PagefileUsage sumPagefileEntries(std::span<const std::uint8_t> buffer);

// Both page-file values in bytes, or NotSupported when there is no page-file
// space (no page file, or a page size of 0).
void applyPagefileUsage(MemoryMetrics& metrics, const PagefileUsage& usage, std::uint64_t pageSizeBytes);

// The routine or its class is not there: both page-file values NotSupported.
void markPagefilesUnsupported(MemoryMetrics& metrics);

}  // namespace vtl::win
