#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/Logger.h"

namespace vtl::test {

// Routes the logger into a list for the life of the object and sets the
// threshold; restores standard error and the previous threshold afterwards.
class LogCapture {
public:
    explicit LogCapture(LogLevel level = LogLevel::TRACE);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Whole lines as written, each ending in "\n".
    std::vector<std::string> lines() const;
    // The part after "<timestamp> " of each line, without the line break:
    // "WARN config: ignored invalid value for cpuSampleHz".
    std::vector<std::string> entries() const;
    bool contains(const std::string& entry) const;
    std::size_t count(const std::string& entry) const;

private:
    LogLevel previousLevel_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace vtl::test
