#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/ExportName.h"
#include "core/NewFile.h"
#include "support/LocalZone.h"
#include "support/ScratchFolder.h"

namespace vtl {
namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace(name.begin(), name.end());
    }
    return names;
}

TEST(NewFileTest, NumberedNamesKeepTheExtension) {
    struct Case {
        const char* name;
        int number;
        const char* numbered;
    };
    const Case cases[] = {
        {"2026-12-17 0930 cpu.total.csv", 1, "2026-12-17 0930 cpu.total.csv"},
        {"2026-12-17 0930 cpu.total.csv", 2, "2026-12-17 0930 cpu.total (2).csv"},
        {"report", 3, "report (3)"},
        {".hidden", 2, ".hidden (2)"},
    };
    for (const Case& c : cases) EXPECT_EQ(numberedName(c.name, c.number), c.numbered) << c.name;
}

TEST(NewFileTest, ANewFileNeverReplacesOneThatIsThere) {
    const test::ScratchFolder scratch("newfile");
    const std::string folder = scratch.utf8() + "/Documents/Vantrel";  // made on the way
    const NewFile first = writeNewFile(folder, "a.csv", "one");
    const NewFile second = writeNewFile(folder, "a.csv", "two");
    const NewFile third = writeNewFile(folder, "a.csv", "three");
    ASSERT_TRUE(first.written() && second.written() && third.written()) << first.error << second.error;
    EXPECT_EQ(fs::path(first.path).filename(), "a.csv");
    EXPECT_EQ(fs::path(second.path).filename(), "a (2).csv");
    EXPECT_EQ(fs::path(third.path).filename(), "a (3).csv");
    EXPECT_EQ(test::fileBytes(first.path), "one");
    EXPECT_EQ(test::fileBytes(third.path), "three");
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"a.csv", "a (2).csv", "a (3).csv"}));
}

TEST(NewFileTest, NamesOutsideAsciiArriveAsGiven) {
    const test::ScratchFolder scratch("newfile");
    const std::string folder = scratch.utf8() + "/Dokumente \xC3\xA9t\xC3\xA9";
    const NewFile written = writeNewFile(folder, "\xE6\x97\xA5\xE6\x9C\xAC.csv", "x");
    ASSERT_TRUE(written.written()) << written.error;
    EXPECT_EQ(written.path, folder + (fs::path::preferred_separator == '/' ? "/" : "\\") +
                                "\xE6\x97\xA5\xE6\x9C\xAC.csv");
    EXPECT_EQ(test::fileBytes(fs::path(std::u8string(written.path.begin(), written.path.end()))), "x");
}

// Permission bits do not stop root, under which these tests also run: the
// folder is made impossible to create by a file standing at its place.
TEST(NewFileTest, AFolderThatCannotBeMadeGivesOneSentenceAndNoFile) {
    const test::ScratchFolder scratch("newfile");
    std::ofstream(scratch.path() / "Vantrel") << "in the way";
    const NewFile written = writeNewFile(scratch.utf8() + "/Vantrel", "a.csv", "data");
    EXPECT_FALSE(written.written());
    EXPECT_TRUE(written.path.empty());
    EXPECT_EQ(written.error.rfind("Could not save a.csv in " + scratch.utf8() + "/Vantrel: ", 0), 0u) << written.error;
    EXPECT_EQ(written.error.back(), '.');
    EXPECT_EQ(std::count(written.error.begin(), written.error.end(), '\n'), 0);
    EXPECT_EQ(namesIn(scratch.path()), std::set<std::string>{"Vantrel"});
}

#ifndef _WIN32
// A disk that fills half-way: the temporary name leads to /dev/full, which
// takes the open and refuses every byte. Nothing stays behind.
TEST(NewFileTest, AWriteThatFailsHalfWayLeavesNothing) {
    const test::ScratchFolder scratch("newfile");
    fs::create_symlink("/dev/full", scratch.path() / ".a.csv.partial");
    const NewFile written = writeNewFile(scratch.utf8(), "a.csv", std::string(100'000, 'x'));
    EXPECT_FALSE(written.written());
    EXPECT_NE(written.error.find("no space left on device"), std::string::npos) << written.error;
    EXPECT_TRUE(namesIn(scratch.path()).empty());
}
#endif


// The C library of the Windows build reads no transition rules from TZ, so
// the stamps either side of the change are checked natively only.
TEST(ExportNameTest, NamesTellTheLocalTimeAcrossADaylightSavingChange) {
#ifdef _WIN32
    GTEST_SKIP() << "TZ rules are read natively only";
#endif
    const test::LocalZone berlin(test::kCentralEurope);
    // 00:59:30 and 01:00:30 UTC, either side of the clocks going from 02:00
    // to 03:00 local time.
    EXPECT_EQ(exportFileName(1'774'745'970'000, "cpu.total", "csv"), "2026-03-29 0159 cpu.total.csv");
    EXPECT_EQ(exportFileName(1'774'746'030'000, "cpu.total", "png"), "2026-03-29 0300 cpu.total.png");
}

// What a file holds may be named after a process: nothing of it may lead
// the file into another folder or past what a file name may hold.
TEST(ExportNameTest, CharactersNoFileNameMayHoldBecomeUnderscores) {
    struct Case {
        const char* what;
        const char* tail;
    };
    const Case cases[] = {
        {"cpu.total", " cpu.total.csv"},
        {"process.launch:evil/../x\\y", " process.launch_evil_.._x_y.csv"},
        {"a\nb*?<>|\"", " a_b______.csv"},
    };
    for (const Case& c : cases) {
        const std::string name = exportFileName(0, c.what, "csv");
        EXPECT_EQ(name.substr(name.find(' ', 11)), c.tail) << c.what;
    }
}

}  // namespace
}  // namespace vtl
