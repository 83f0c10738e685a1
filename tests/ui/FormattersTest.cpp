/*
 * Pins the exact text of the formatters, converted to UTF-8 for comparison, mostly at values where
 * the unit, precision or length changes. The clock test also changes the process-wide time zone
 * and has to put it back.
 */
#include "ui/text/Formatters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "ui/text/TextUtf16.h"

namespace vtl {
namespace {

// The clock's time zone for this process; null restores the system's.
void setTimeZone(const char* zone) {
#ifdef _WIN32
    _putenv_s("TZ", zone ? zone : "");
    _tzset();
#else
    if (zone) {
        // The 1 overwrites a TZ already set; with 0 the earlier zone would stay.
        setenv("TZ", zone, 1);
    } else {
        unsetenv("TZ");
    }
    // Makes the C library read the changed TZ.
    tzset();
#endif
}

struct FormatCase {
    std::uint64_t value;
    const char* expected;
};

// The unit is picked before rounding, so 1,048,575 stays in KiB and prints 1024.0. GiB values have
// two decimals below 10 GiB and one from there on.
TEST(FormatBytes, StepsAtEachBinaryBoundary) {
    const FormatCase cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KiB"},
        {1'048'575, "1024.0 KiB"},
        {1'048'576, "1.0 MiB"},
        {1'073'741'823, "1024.0 MiB"},
        {1'073'741'824, "1.00 GiB"},
        {10'737'418'239, "10.00 GiB"},
        {10'737'418'240, "10.0 GiB"},
        {UINT64_MAX, "17179869184.0 GiB"},
    };
    for (const auto& c : cases) EXPECT_EQ(toUtf8(FormatBytes(c.value)), c.expected) << c.value;
}

// Rates stay in MiB/s however large: 10 GiB/s prints as 10240.00.
TEST(FormatRate, HasNoGibibyteStep) {
    const FormatCase cases[] = {
        {0, "0 B/s"},
        {1023, "1023 B/s"},
        {1024, "1.0 KiB/s"},
        {1'048'575, "1024.0 KiB/s"},
        {1'048'576, "1.00 MiB/s"},
        {2'000'000, "1.91 MiB/s"},
        {10'737'418'240, "10240.00 MiB/s"},
    };
    for (const auto& c : cases) EXPECT_EQ(toUtf8(FormatRate(c.value)), c.expected) << c.value;
}

TEST(FormatClock, LocalTimeWithAndWithoutSeconds) {
    setTimeZone("UTC");
    // 2026-03-01T09:15:02.999Z
    EXPECT_EQ(toUtf8(FormatClock(1'772'356'502'999, true)), "09:15:02");
    // The 999 ms are dropped, not rounded up to the next second.
    EXPECT_EQ(toUtf8(FormatClock(1'772'356'502'999, false)), "09:15");
    setTimeZone("UTC-2");  // two hours east of UTC
    EXPECT_EQ(toUtf8(FormatClock(1'772'356'502'000, true)), "11:15:02");
    // Later tests in this process would otherwise inherit the shifted zone.
    setTimeZone(nullptr);
}

TEST(FormatStatusLine, NamesTheStatus) {
    EXPECT_EQ(toUtf8(FormatStatusLine("Clock", MetricStatus::NotSupported)), "Clock: Not supported");
    EXPECT_EQ(toUtf8(FormatStatusLine("Memory", MetricStatus::PermissionDenied)), "Memory: Permission denied");
}

TEST(FormatBounded, CutsAtTheBufferAndNeverSplitsACharacter) {
    std::string name(40, 'a');
    // The 16 includes the terminator, leaving room for 15 bytes.
    EXPECT_EQ(toUtf8(formatBounded<16>("%s", name.c_str())), std::string(15, 'a'));
    // "é" is two bytes; a cut between them drops the character, not the line.
    std::string accented = std::string(14, 'b') + "\xC3\xA9";
    EXPECT_EQ(toUtf8(formatBounded<16>("%s", accented.c_str())), std::string(14, 'b'));
}

}  // namespace
}  // namespace vtl
