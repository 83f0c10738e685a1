/*
 * Collects the process-wide logger's lines in a list while the object lives. The sink and the
 * readers share one mutex, and lines() returns a copy, so a test can read while other threads log.
 */
#include "tests/support/LogCapture.h"

#include <algorithm>

namespace vtl::test {

LogCapture::LogCapture(LogLevel level) : previousLevel_(Logger::instance().level()) {
    Logger::instance().setLevel(level);
    Logger::instance().setSink([this](LogLevel, const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() {
    // The sink holds this, so it is taken away before the members it writes to are destroyed.
    Logger::instance().setSink({});
    Logger::instance().setLevel(previousLevel_);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::entries() const {
    std::vector<std::string> result;
    for (const std::string& line : lines()) {
        // Cuts at the first space only; a line without one is kept whole.
        const std::size_t start = line.find(' ');
        std::string entry = start == std::string::npos ? line : line.substr(start + 1);
        if (!entry.empty() && entry.back() == '\n') entry.pop_back();
        result.push_back(std::move(entry));
    }
    return result;
}

bool LogCapture::contains(const std::string& entry) const { return count(entry) > 0; }

std::size_t LogCapture::count(const std::string& entry) const {
    const std::vector<std::string> all = entries();
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), entry));
}

}  // namespace vtl::test
