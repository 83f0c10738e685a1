/*
 * Checks how log lines are formatted and filtered, how the threshold is read from the environment,
 * and that concurrent writers do not mix their output. The formatting and level lookups are tested
 * as plain functions; the rest go through the shared Logger instance, with a LogCapture started at
 * INFO collecting what is written. Its lines() keeps the timestamp and newline, while entries()
 * gives the text without them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

#include "core/Logger.h"
#include "tests/support/LogCapture.h"

namespace vtl {
namespace {

TEST(LoggerTest, LineFormat) {
    const struct {
        std::int64_t seconds;
        LogLevel level;
        const char* component;
        const char* message;
        const char* expected;
    } cases[] = {
        {1772356502, LogLevel::INFO, "app", "Vantrel 0.1.0 starting (phase 4 UI)",
         "2026-03-01T09:15:02Z INFO app: Vantrel 0.1.0 starting (phase 4 UI)\n"},
        {0, LogLevel::WARN, "config", "ignored invalid value for cpuSampleHz",
         "1970-01-01T00:00:00Z WARN config: ignored invalid value for cpuSampleHz\n"},
        {86399, LogLevel::TRACE, "cpu", "x", "1970-01-01T23:59:59Z TRACE cpu: x\n"},
        {1772356502, static_cast<LogLevel>(7), "ui", "odd", "2026-03-01T09:15:02Z ? ui: odd\n"},
        {1772356502, LogLevel::ERROR, "memory", "", "2026-03-01T09:15:02Z ERROR memory: \n"},
    };
    // The inputs cover the epoch itself, the last second of its day (86399 is 23:59:59), a level
    // outside the enum, which prints as a question mark, and an empty message, which keeps the
    // colon, the space and the newline.
    for (const auto& c : cases) {
        EXPECT_EQ(formatLogLine(c.seconds, c.level, c.component, c.message), c.expected);
    }
}

TEST(LoggerTest, LoggedLineCarriesTheCurrentUtcTimestamp) {
    test::LogCapture capture(LogLevel::INFO);
    Logger::instance().log(LogLevel::INFO, "app", "hello");
    ASSERT_EQ(capture.lines().size(), 1u);
    // regex_match must match the whole line, so the final newline is part of the pattern. Only the
    // shape of the timestamp is checked, as its value depends on the clock.
    EXPECT_TRUE(std::regex_match(capture.lines()[0],
                                 std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z INFO app: hello\n)")))
        << capture.lines()[0];
}

TEST(LoggerTest, ThresholdFiltersLowerLevels) {
    test::LogCapture capture(LogLevel::INFO);
    Logger& logger = Logger::instance();
    logger.log(LogLevel::DEBUG, "collect", "hidden");
    logger.log(LogLevel::TRACE, "collect", "hidden");
    logger.log(LogLevel::INFO, "collect", "shown");
    logger.log(LogLevel::ERROR, "collect", "shown too");
    // A level outside the enum, with a value above the threshold, is written instead of dropped.
    logger.log(static_cast<LogLevel>(7), "collect", "unknown level");
    EXPECT_EQ(capture.entries(), (std::vector<std::string>{"INFO collect: shown",
                                                           "ERROR collect: shown too",
                                                           "? collect: unknown level"}));
}

TEST(LoggerTest, EnvironmentValueTable) {
    const struct {
        const char* value;
        LogLevel expected;
    } cases[] = {
        {nullptr, LogLevel::INFO},         {"Debug", LogLevel::DEBUG},
        {"DEBUG", LogLevel::DEBUG},        {"TRACE", LogLevel::TRACE},
        {"trace", LogLevel::TRACE},        {"warn", LogLevel::INFO},
        {"error", LogLevel::INFO},         {"info", LogLevel::INFO},
        {"", LogLevel::INFO},              {"debug ", LogLevel::INFO},
        {"debugdebugdebug", LogLevel::INFO},   // 15 characters: fits, not a level
        {"tracetracetracet", LogLevel::INFO},  // 16 characters: does not fit
    };
    // Case is ignored but spaces are not trimmed, and only debug and trace change the level;
    // anything else, including warn and a null pointer, gives INFO.
    for (const auto& c : cases) {
        EXPECT_EQ(logLevelForEnvironmentValue(c.value), c.expected) << (c.value ? c.value : "(unset)");
    }
}

TEST(LoggerTest, StartupRuleReadsTheEnvironment) {
    test::LogCapture capture(LogLevel::INFO);
    const struct {
        const char* value;
        bool debugShown;
        bool traceShown;
    } cases[] = {{"Debug", true, false}, {"TRACE", true, true}, {"warn", false, false}};
    // The order matters: warn comes after TRACE, so it passes only if the rule sets the level back
    // to INFO and does not keep the previous one.
    for (const auto& c : cases) {
#ifdef _WIN32
        _putenv_s("VTL_LOG_LEVEL", c.value);
#else
        // The last argument allows overwriting; with 0 the first value would stay for all cases.
        setenv("VTL_LOG_LEVEL", c.value, 1);
#endif
        applyLogLevelFromEnvironment();
        EXPECT_EQ(Logger::instance().enabled(LogLevel::DEBUG), c.debugShown) << c.value;
        EXPECT_EQ(Logger::instance().enabled(LogLevel::TRACE), c.traceShown) << c.value;
        EXPECT_TRUE(Logger::instance().enabled(LogLevel::INFO)) << c.value;
    }
}

TEST(LoggerTest, LinesFromTwoThreadsNeverInterleave) {
    test::LogCapture capture(LogLevel::INFO);
    const std::string longA(300, 'a');
    const std::string longB(300, 'b');
    constexpr int kLinesPerThread = 500;
    auto writer = [](const std::string& component, const std::string& message) {
        for (int i = 0; i < kLinesPerThread; ++i) Logger::instance().log(LogLevel::INFO, component, message);
    };
    std::thread first(writer, "ui", longA);
    std::thread second(writer, "collect", longB);
    // Both threads must finish before the capture is read, or lines could be missing from the
    // count.
    first.join();
    second.join();

    const auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 2u * kLinesPerThread);
    // Which thread writes first is left open; each entry only has to be one complete line from
    // either of them.
    for (const std::string& entry : entries) {
        EXPECT_TRUE(entry == "INFO ui: " + longA || entry == "INFO collect: " + longB) << entry;
    }
}

}  // namespace
}  // namespace vtl
