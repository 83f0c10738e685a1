// libFuzzer target for the native process snapshot walker. The bytes are a
// snapshot as the system would fill it, except that each entry's name
// pointer holds an offset from the start of the buffer (the fuzzer cannot
// know addresses); the target turns it into an address before the walk.
// Entry links may point past the end or at the entry itself, name lengths
// past the buffer: every name the walk returns must lie inside the buffer,
// and reading it must be safe.

#include <cstring>
#include <vector>

#include "tests/fuzz/FuzzCheck.h"
#include "win/portable/ProcessSnapshot.h"

using vtl::fuzz::require;
using vtl::win::NativeProcessEntry;

namespace {

constexpr std::size_t kNamePointerAt = offsetof(NativeProcessEntry, imageName) + offsetof(vtl::win::NativeCountedText, text);

// Rewrites the name field of every entry the chain reaches from an offset
// into an address; the walk under test must not depend on this being sane.
void relocateNames(std::vector<unsigned char>& buffer) {
    std::size_t offset = 0;
    while (buffer.size() >= sizeof(NativeProcessEntry) && offset <= buffer.size() - sizeof(NativeProcessEntry)) {
        std::uint64_t value = 0;
        std::memcpy(&value, buffer.data() + offset + kNamePointerAt, sizeof value);
        if (value != 0) value += reinterpret_cast<std::uintptr_t>(buffer.data());
        std::memcpy(buffer.data() + offset + kNamePointerAt, &value, sizeof value);
        std::uint32_t next = 0;
        std::memcpy(&next, buffer.data() + offset, sizeof next);
        if (next == 0) break;
        offset += next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The system's buffer is aligned; a vector's storage is as well.
    std::vector<unsigned char> buffer(data, data + size);
    relocateNames(buffer);
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
    std::size_t nameUnits = 0;
    for (const auto& entry : vtl::win::walkProcessSnapshot(buffer.data(), buffer.size())) {
        require(entry.pid != 0, "the idle process is left out");
        if (entry.imageName.empty()) continue;
        const auto name = reinterpret_cast<std::uintptr_t>(entry.imageName.data());
        require(name >= start && name - start + entry.imageName.size() * 2 <= buffer.size(), "the name lies inside the buffer");
        for (const char16_t unit : entry.imageName) nameUnits += unit != 0;
    }
    (void)nameUnits;
    return 0;
}
