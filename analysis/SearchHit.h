#pragma once

#include <cstdint>
#include <string>

namespace vtl {

// Where a hit came from. The numbers are stored and compared by the Search
// page to decide which page a click opens, so they must not change.
enum class SearchHitKind : std::uint8_t {
    ProcessHit = 0,
    ServiceHit = 1,
    StartupHit = 2,
    DiskHit = 3,
    VolumeHit = 4,
    InterfaceHit = 5,
    // A socket matching a port or address query; the key is its owner's pid,
    // empty when the owner is not known.
    ConnectionHit = 6,
};

// One result row: what was found, the identity to navigate to, the two
// columns to draw, and the match quality (0 best).
struct SearchHit {
    SearchHitKind kind = SearchHitKind::ProcessHit;
    std::string key;
    std::string title;
    std::string subtitle;
    std::int32_t rank = 0;
};

}  // namespace vtl
