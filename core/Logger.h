#pragma once

#include <cstdint>
#include <functional>
#include <string>

// One line per call, "2026-03-01T09:15:02Z INFO app: message", on standard
// error. Called from the UI thread and the collector thread: each line is
// built in full without a lock, then written whole under one mutex, so lines
// never interleave. The level is set once at start-up before other threads
// exist; the sink is for tests.

#ifdef ERROR
#undef ERROR  // wingdi.h
#endif

namespace vtl {

enum class LogLevel : std::int32_t { TRACE = 0, DEBUG = 1, INFO = 2, WARN = 3, ERROR = 4 };

// "TRACE" .. "ERROR", "?" for any other value.
const char* logLevelName(LogLevel level);

class Logger {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static Logger& instance();

    void setLevel(LogLevel level) { minLevel_ = level; }
    LogLevel level() const { return minLevel_; }
    bool enabled(LogLevel level) const { return level >= minLevel_; }

    // Replaces standard error as the destination; an empty sink restores it.
    void setSink(Sink sink);

    void log(LogLevel level, const std::string& component, const std::string& message);

private:
    LogLevel minLevel_ = LogLevel::INFO;
    Sink sink_;
};

// The full line for a call at the given time (seconds since 1970, UTC),
// ending in "\n".
std::string formatLogLine(std::int64_t unixSeconds, LogLevel level, const std::string& component,
                          const std::string& message);

// The threshold that a "VTL_LOG_LEVEL" value asks for; null means unset.
// Only "trace" and "debug" (any case) lower it; everything else, and any
// value of 16 characters or more, leaves INFO.
LogLevel logLevelForEnvironmentValue(const char* value);

// Start-up rule of every front end: INFO, then "VTL_LOG_LEVEL".
void applyLogLevelFromEnvironment();

}  // namespace vtl
