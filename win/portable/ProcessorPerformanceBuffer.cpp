/*
 * Cuts the buffer into fixed strides and reads three 64-bit fields from each.
 */
#include "win/portable/ProcessorPerformanceBuffer.h"

#include "win/portable/NativeFields.h"

namespace vtl::win {

std::vector<sampling::ProcessorTimes> decodeProcessorTimes(std::span<const std::uint8_t> buffer) {
    // Integer division drops the partial tail: 100 bytes give 2 entries, fewer than 48 give none.
    const std::size_t count = buffer.size() / kProcessorPerformanceEntryBytes;
    std::vector<sampling::ProcessorTimes> times(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = buffer.data() + i * kProcessorPerformanceEntryBytes;
        times[i] = {readU64(entry), readU64(entry + 8), readU64(entry + 16)};
    }
    return times;
}

}  // namespace vtl::win
