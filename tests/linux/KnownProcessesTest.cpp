#include <gtest/gtest.h>

#include "linux/portable/KnownProcesses.h"

namespace vtl::lnx {
namespace {

TEST(KnownProcessesTest, EntriesLiveAsLongAsTheirProcess) {
    KnownProcesses known;
    auto first = known.find({100, 5000});
    EXPECT_TRUE(first.isNew);
    first.process.imagePath = "/usr/bin/bash";
    first.process.user = "anna";
    EXPECT_TRUE(known.find({200, 6000}).isNew);
    known.forgetUnseen();

    const auto again = known.find({100, 5000});
    EXPECT_FALSE(again.isNew);
    EXPECT_EQ(again.process.imagePath, "/usr/bin/bash");
    EXPECT_EQ(again.process.user, "anna");
    // The same id handed to a new process is another process.
    EXPECT_TRUE(known.find({200, 9000}).isNew);
    known.forgetUnseen();
    EXPECT_EQ(known.size(), 2u);

    known.forgetUnseen();  // an enumeration that saw none of them
    EXPECT_EQ(known.size(), 0u);
    EXPECT_TRUE(known.find({100, 5000}).isNew);
}

}  // namespace
}  // namespace vtl::lnx
