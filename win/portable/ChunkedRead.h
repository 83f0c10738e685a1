#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Lists that the system hands out in chunks with a resume point (the service
// manager's enumeration): one call reports ERROR_MORE_DATA with the size it
// wants, the caller grows its buffer and goes on from the resume point until
// a call reports the end. Reading this way, a list that grows between the
// size query and the read is read whole instead of failing.

namespace vtl::win {

struct ChunkCall {
    enum class Outcome { Done, MoreData, Failed };
    Outcome outcome = Outcome::Failed;
    std::uint32_t neededBytes = 0;  // what the call asked for when it ran out of room
    std::uint32_t returned = 0;     // entries delivered by this call
};

// Calls `call` with a buffer (empty at first) until it reports Done (true) or
// Failed (false). `call` makes the system call into the buffer and takes the
// entries out before returning. A call that delivers nothing although the
// buffer already has the size it asked for counts as a failure, so that a
// misbehaving source cannot keep the loop going.
bool readInChunks(const std::function<ChunkCall(std::vector<std::uint8_t>& buffer)>& call);

}  // namespace vtl::win
