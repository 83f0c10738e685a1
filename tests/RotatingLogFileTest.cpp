/*
 * Checks a size-bounded log kept as a current file and one older ".1" file, by writing lines and
 * reading both back from disk. The fixture gives each test an empty folder, and the constructor's
 * second argument is the bound in bytes. A line that would push the current file past the bound is
 * expected to start a new file, the old one becoming ".1".
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/cli/RotatingLogFile.h"

namespace vtl::cli {
namespace {

namespace fs = std::filesystem;

// Binary mode leaves line ends as stored, so sizes compare exactly with the bound. A missing file
// reads as an empty string.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RotatingLogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory_ = fs::temp_directory_path() /
                     ("vantrel-log-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of an aborted run would count toward the bound.
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    fs::path directory_;
};

TEST_F(RotatingLogFileTest, KeepsTheNewestLinesWithinTwiceTheBound) {
    const fs::path path = directory_ / "service.log";
    RotatingLogFile log(path.string(), 100);
    // Two-digit lines take 19 bytes, so five fit (95) and a sixth does not: ".1" ends up with 40
    // to 44, the current file with 45 to 49.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(log.write("line " + std::to_string(i) + " of the log\n"));

    const std::string current = contents(path);
    const std::string older = contents(path.string() + ".1");
    EXPECT_LE(current.size(), 100u);
    EXPECT_LE(older.size(), 100u);
    EXPECT_TRUE(current.ends_with("line 49 of the log\n")) << current;
    EXPECT_NE(older.find("line 4"), std::string::npos) << "the lines before the newest file";
    EXPECT_EQ(older.back(), '\n') << "lines are never split across files";
    EXPECT_FALSE(fs::exists(path.string() + ".2"));
}

TEST_F(RotatingLogFileTest, ALineLongerThanTheBoundIsCutToIt) {
    const fs::path path = directory_ / "service.log";
    RotatingLogFile log(path.string(), 100);
    ASSERT_TRUE(log.write("first\n"));
    ASSERT_TRUE(log.write(std::string(300, 'x') + "\n"));

    const std::string current = contents(path);
    EXPECT_EQ(current, std::string(99, 'x') + "\n");
    EXPECT_EQ(contents(path.string() + ".1"), "first\n");
}

TEST_F(RotatingLogFileTest, AppendsToWhatAnEarlierRunLeft) {
    const fs::path path = directory_ / "service.log";
    {
        // The block destroys this log before the second one opens the same path. Then 16 + 14 = 30
        // bytes exceed 20, so the old text moves.
        RotatingLogFile first(path.string(), 1000);
        first.write("started\n");
        first.write("stopped\n");
    }
    RotatingLogFile second(path.string(), 20);
    second.write("started again\n");
    EXPECT_EQ(contents(path), "started again\n") << "the earlier run's 16 bytes counted toward the bound";
    EXPECT_EQ(contents(path.string() + ".1"), "started\nstopped\n");
}

TEST_F(RotatingLogFileTest, AFolderThatCannotBeWrittenIsReported) {
    RotatingLogFile log((directory_ / "missing" / "service.log").string(), 100);
    EXPECT_FALSE(log.write("lost\n"));
}

}  // namespace
}  // namespace vtl::cli
