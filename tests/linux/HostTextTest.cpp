/*
 * Checks the plain-text host facts: the distribution's name from os-release, the version line
 * built from that name and the kernel release, and the uptime. Missing parts shorten the version
 * line or leave it empty, while an unusable uptime gives no value at all.
 */
#include "linux/portable/HostText.h"

#include <gtest/gtest.h>

#include "tests/linux/LinuxFixtures.h"

namespace vtl::lnx {
namespace {

struct PrettyNameCase {
    const char* fixture;
    const char* expected;
};

TEST(HostTextTest, PrettyNameIsUnquotedFromEachShapeOfOsRelease) {
    const PrettyNameCase cases[] = {
        {"hosts/debian-os-release", "Debian GNU/Linux 12 (bookworm)"},
        {"hosts/fedora-os-release", "Fedora Linux 39 (Workstation \"Edition\")"},
        {"hosts/alpine-os-release", "Alpine Linux v3.19"},
        {"hosts/unnamed-os-release", ""},
    };
    for (const PrettyNameCase& c : cases) {
        EXPECT_EQ(osPrettyName(test::linuxFixtureText(c.fixture)), c.expected) << c.fixture;
    }
}

TEST(HostTextTest, VersionTextJoinsWhatIsKnown) {
    EXPECT_EQ(osVersionText("Debian GNU/Linux 12 (bookworm)", "6.1.0-18-amd64"),
              "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64");
    // Without a distribution name the kernel part stands alone and gains the word "Linux".
    EXPECT_EQ(osVersionText("", "6.1.0-18-amd64"), "Linux kernel 6.1.0-18-amd64");
    EXPECT_EQ(osVersionText("Debian GNU/Linux 12 (bookworm)", ""), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(osVersionText("", ""), "");
}

TEST(HostTextTest, UptimeIsTheFirstFigureInMilliseconds) {
    // Seconds with two decimals become milliseconds: 350735.47 gives 350735470. The second figure
    // on the line is ignored.
    EXPECT_EQ(uptimeMsFrom("350735.47 234388.90\n"), 350'735'470u);
    EXPECT_EQ(uptimeMsFrom("0.01 0.00\n"), 10u);
    EXPECT_FALSE(uptimeMsFrom(""));
    EXPECT_FALSE(uptimeMsFrom("-5.00 1.00\n"));
    EXPECT_FALSE(uptimeMsFrom("up 1.00\n"));
}

}  // namespace
}  // namespace vtl::lnx
