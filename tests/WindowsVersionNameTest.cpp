/*
 * Checks the text built from version numbers: Windows 11 still reports itself as 10.0, so the
 * build alone tells it apart, with 22000 the first to get the new name and 21999 the last without
 * it.
 */
#include "app/shell/WindowsVersionName.h"

#include <gtest/gtest.h>

namespace vtl {
namespace {

TEST(WindowsVersionNameTest, BuildsFrom22000OnAreWindows11) {
    const struct {
        unsigned long major, minor, build;
        const char* name;
    } cases[] = {
        {10, 0, 22631, "Windows 11, version 10.0 build 22631"},
        {10, 0, 22000, "Windows 11, version 10.0 build 22000"},
        {10, 0, 21999, "Windows 10.0 build 21999"},
        {10, 0, 19045, "Windows 10.0 build 19045"},
        {6, 1, 7601, "Windows 6.1 build 7601"},  // what Wine may claim to be
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windowsVersionName(c.major, c.minor, c.build), c.name) << c.build;
    }
}

}  // namespace
}  // namespace vtl
