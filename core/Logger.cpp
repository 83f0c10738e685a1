#include "core/Logger.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <strings.h>

#include "core/UtcTimestamp.h"

namespace vtl {
namespace {

std::mutex& outputMutex() {
    static std::mutex mutex;
    return mutex;
}

// The environment value is read into a buffer of this size, so a longer
// value never matches a level name.
constexpr std::size_t kEnvironmentBufferSize = 16;

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::TRACE: return "TRACE";
        case LogLevel::DEBUG: return "DEBUG";
        case LogLevel::INFO: return "INFO";
        case LogLevel::WARN: return "WARN";
        case LogLevel::ERROR: return "ERROR";
    }
    return "?";
}

Logger& Logger::instance() {
    static Logger logger;
    return logger;
}

void Logger::setSink(Sink sink) {
    std::lock_guard lock(outputMutex());
    sink_ = std::move(sink);
}

std::string formatLogLine(std::int64_t unixSeconds, LogLevel level, const std::string& component,
                          const std::string& message) {
    const std::string stamp = utcTimestamp(unixSeconds);

    std::string line;
    line.reserve(component.size() + message.size() + 40);
    line += stamp;
    line += ' ';
    line += logLevelName(level);
    line += ' ';
    line += component;
    line += ": ";
    line += message;
    line += '\n';
    return line;
}

void Logger::log(LogLevel level, const std::string& component, const std::string& message) {
    if (level < minLevel_) return;
    const std::string line = formatLogLine(std::time(nullptr), level, component, message);
    std::lock_guard lock(outputMutex());
    if (sink_) {
        sink_(level, line);
    } else {
        // A windowed program's standard error is a file or pipe, which the C
        // runtime may buffer: a line is worth reading when it happens.
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }
}

LogLevel logLevelForEnvironmentValue(const char* value) {
    if (value == nullptr || std::strlen(value) >= kEnvironmentBufferSize) return LogLevel::INFO;
    if (strcasecmp(value, "trace") == 0) return LogLevel::TRACE;
    if (strcasecmp(value, "debug") == 0) return LogLevel::DEBUG;
    return LogLevel::INFO;
}

void applyLogLevelFromEnvironment() {
    Logger& logger = Logger::instance();
    logger.setLevel(LogLevel::INFO);
    logger.setLevel(logLevelForEnvironmentValue(std::getenv("VTL_LOG_LEVEL")));
}

}  // namespace vtl
