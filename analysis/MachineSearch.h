#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/SearchHit.h"
#include "core/SystemSnapshot.h"

// Finds processes, services, startup items, disks, volumes and network
// interfaces by name in one snapshot, and the processes holding a socket
// when the query is a port or an address (see EndpointQuery). Pure: reads the snapshot and the query,
// keeps nothing between calls, so the UI thread may call it on the snapshot
// it is drawing.

namespace vtl {

// A copy with only the letters A to Z lowered; every other byte, each byte of
// a multi-byte UTF-8 sequence included, is kept as it is.
std::string lowerAscii(const std::string& text);

// -1 when the query is empty, longer than the text or absent from it; 0 when
// the two are equal; 1 when the text starts with the query; 2 when the query
// occurs only further in. Both arguments are already lowered.
int matchRank(const std::string& loweredText, const std::string& loweredQuery);

// The hits for the query, best rank first and then by title bytes, at most
// `limit` of them. An empty query gives no hits.
std::vector<SearchHit> searchMachine(const SystemSnapshot& snapshot, const std::string& query,
                                     std::size_t limit);

}  // namespace vtl
