#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "linux/KeptFile.h"
#include "tests/linux/LinuxFixtures.h"

namespace vtl::lnx {
namespace {

// Each read sees the file as it is now, through the descriptor of the first.
TEST(KeptFileTest, ReadsTheCurrentContentsThroughOneDescriptor) {
    for (const KeptFile::Generated generated : {KeptFile::Generated::InOnePiece, KeptFile::Generated::ByRecord}) {
        test::TemporaryTree tree;
        tree.write("stat", "cpu 1 2 3\n");
        KeptFile file(tree.path("stat"), generated);
        std::string text;
        ASSERT_EQ(file.read(text), 0);
        EXPECT_EQ(text, "cpu 1 2 3\n");
        const int descriptor = file.descriptor();
        tree.write("stat", "cpu 4 5 6 7\n");
        ASSERT_EQ(file.read(text), 0);
        EXPECT_EQ(text, "cpu 4 5 6 7\n");
        EXPECT_EQ(file.descriptor(), descriptor);
    }
}

// A table generated record by record may be longer than one read.
TEST(KeptFileTest, ReadsARecordTableToItsEnd) {
    test::TemporaryTree tree;
    std::string table;
    for (int line = 0; table.size() < 20'000; ++line) table += "259:" + std::to_string(line) + " nvme0n1 1 2 3\n";
    tree.write("diskstats", table);
    KeptFile file(tree.path("diskstats"), KeptFile::Generated::ByRecord);
    std::string text;
    ASSERT_EQ(file.read(text), 0);
    EXPECT_EQ(text, table);
}

// A file that is not there yet fails with its errno and is opened once it is.
TEST(KeptFileTest, AMissingFileIsTriedAgain) {
    test::TemporaryTree tree;
    KeptFile file(tree.path("swaps"), KeptFile::Generated::ByRecord);
    std::string text = "left over";
    EXPECT_EQ(file.read(text), ENOENT);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(file.descriptor(), -1);
    tree.write("swaps", "Filename\tType\n");
    ASSERT_EQ(file.read(text), 0);
    EXPECT_EQ(text, "Filename\tType\n");
}

// Moving hands the descriptor over; the moved-from file no longer closes it.
TEST(KeptFileTest, MovingHandsOverTheDescriptor) {
    test::TemporaryTree tree;
    tree.write("meminfo", "MemTotal: 1 kB\n");
    std::optional<KeptFile> first(std::in_place, tree.path("meminfo"), KeptFile::Generated::InOnePiece);
    std::string text;
    ASSERT_EQ(first->read(text), 0);
    const int descriptor = first->descriptor();
    KeptFile second(std::move(*first));
    first.reset();
    EXPECT_EQ(second.descriptor(), descriptor);
    ASSERT_EQ(second.read(text), 0);
    EXPECT_EQ(text, "MemTotal: 1 kB\n");
}

}  // namespace
}  // namespace vtl::lnx
