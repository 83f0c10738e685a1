/*
 * Formats Unix seconds as fixed-layout UTC text, using the platform's gmtime variant that fills a
 * caller's buffer; the two take their arguments in opposite order.
 */
#include "core/UtcTimestamp.h"

#include <ctime>

namespace vtl {

std::string utcTimestamp(std::int64_t unixSeconds) {
    const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text, length);
}

}  // namespace vtl
