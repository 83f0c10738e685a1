/*
 * Repeats a chunked system call, enlarging its buffer on demand.
 */
#include "win/portable/ChunkedRead.h"

namespace vtl::win {

bool readInChunks(const std::function<ChunkCall(std::vector<std::uint8_t>& buffer)>& call) {
    std::vector<std::uint8_t> buffer;
    for (;;) {
        const ChunkCall result = call(buffer);
        if (result.outcome == ChunkCall::Outcome::Done) return true;
        if (result.outcome == ChunkCall::Outcome::Failed) return false;
        if (result.returned == 0 && result.neededBytes <= buffer.size()) return false;
        // Growing discards the old contents, whose entries were already taken out. A buffer that
        // is large enough is reused unchanged.
        if (result.neededBytes > buffer.size()) buffer.assign(result.neededBytes, 0);
    }
}

}  // namespace vtl::win
