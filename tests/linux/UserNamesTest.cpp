#include <gtest/gtest.h>

#include <map>

#include "linux/UserNames.h"

namespace vtl::lnx {
namespace {

// A directory service that does not answer at boot and does a little later:
// the uid is shown meanwhile and the name once it answers, not the uid for
// ever; a name once found is not asked for again.
TEST(UserNamesTest, AnUnknownUidIsAskedAboutAgainAMinuteLater) {
    std::map<std::uint32_t, std::string> directory{{0, "root"}};
    std::map<std::uint32_t, int> asked;
    std::int64_t nowNs = 1'000'000'000;
    UserNames names(
        [&](std::uint32_t uid) -> std::optional<std::string> {
            ++asked[uid];
            const auto found = directory.find(uid);
            if (found == directory.end()) return std::nullopt;
            return found->second;
        },
        [&] { return nowNs; });

    EXPECT_EQ(names.nameOf(0), "root");
    EXPECT_EQ(names.nameOf(1200000), "1200000");
    directory[1200000] = "ada@example.org";
    nowNs += 30'000'000'000;
    EXPECT_EQ(names.nameOf(1200000), "1200000");
    nowNs += 31'000'000'000;
    EXPECT_EQ(names.nameOf(1200000), "ada@example.org");
    nowNs += 600'000'000'000;
    EXPECT_EQ(names.nameOf(1200000), "ada@example.org");
    EXPECT_EQ(names.nameOf(0), "root");
    EXPECT_EQ(asked[0], 1);
    EXPECT_EQ(asked[1200000], 2);
}

}  // namespace
}  // namespace vtl::lnx
