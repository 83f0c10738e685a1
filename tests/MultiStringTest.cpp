#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/portable/MultiString.h"

namespace vtl::win {
namespace {

std::vector<std::u16string> parts(const char16_t* list) {
    std::vector<std::u16string> result;
    for (const auto part : multiStringParts(list)) result.emplace_back(part);
    return result;
}

TEST(MultiStringTest, DependencyLists) {
    // Group names keep their leading "+"; the list ends at the first empty string.
    EXPECT_EQ(parts(u"RpcSs\0+SpoolerGroup\0"), (std::vector<std::u16string>{u"RpcSs", u"+SpoolerGroup"}));
    EXPECT_EQ(parts(u"Tcpip\0\0Hidden\0"), std::vector<std::u16string>{u"Tcpip"});
    EXPECT_EQ(parts(u"D\u00fcnn\0"), std::vector<std::u16string>{u"D\u00fcnn"});
    EXPECT_TRUE(parts(u"").empty());
    EXPECT_TRUE(parts(nullptr).empty());
}

}  // namespace
}  // namespace vtl::win
