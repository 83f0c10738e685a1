#pragma once

#include <cstdint>
#include <string>

namespace vtl {

// "2026-03-01T09:15:02Z": UTC, whole seconds since 1970.
std::string utcTimestamp(std::int64_t unixSeconds);

}  // namespace vtl
