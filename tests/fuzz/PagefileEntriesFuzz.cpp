// libFuzzer target for the page-file list walker: links that point past the
// end, into the middle of an entry or nowhere. It counts no more entries than
// could start inside the buffer and never reads outside it.

#include <vector>

#include "tests/fuzz/FuzzCheck.h"
#include "win/portable/PagefileEntries.h"

using vtl::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so a read past it is a fault ASan sees.
    const std::vector<std::uint8_t> buffer(data, data + size);
    const vtl::win::PagefileUsage usage = vtl::win::sumPagefileEntries(buffer);
    require(usage.entries <= size, "no more entries than bytes");
    vtl::MemoryMetrics memory;
    vtl::win::applyPagefileUsage(memory, usage, 4096);
    return 0;
}
