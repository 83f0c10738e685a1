/*
 * Checks how AppConfig is read from and written to its file, down to the exact bytes and warnings.
 * Every test works in its own temporary directory: it prepares a file with writeBytes, runs
 * loadConfig or save, and compares values, bytes and captured log entries. The later tests put
 * obstacles at the target or at the temporary path, which shows that save writes "vantrel.cfg.tmp"
 * first and then moves it into place. Those tests depend on that name, so renaming the temporary
 * file means changing them too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/AppConfig.h"
#include "tests/support/LogCapture.h"

namespace vtl {

// Found by GoogleTest next to the type, so a mismatch reads as values.
void PrintTo(const AppConfig& c, std::ostream* out) {
    *out << "{theme " << themeName(c.theme) << " (" << int(c.theme) << "), cpu " << c.cpuSampleHz << ", memory "
         << c.memorySampleHz << ", disk " << c.diskSampleHz << ", network " << c.networkSampleHz << ", process "
         << c.processSampleHz << ", thermal " << c.thermalSampleHz << ", days " << c.historyRetentionDays
         << ", update " << c.updateIntervalMs << " ms, reducedMotion " << c.reducedMotion << ", alerts " << alertLevelName(c.alerts) << " after "
         << c.alertAfter << " rearm " << c.alertRearm << ", closeToTray " << c.closeToTray << "}";
}

namespace {

namespace fs = std::filesystem;

// A directory of its own for each test, removed afterwards.
class AppConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name makes a leftover directory easy to place, and the random number keeps
        // parallel or repeated runs apart.
        dir_ = fs::temp_directory_path() /
               ("vtl-appconfig-" + std::string(info->name()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not fail the test.
        fs::remove_all(dir_, ignored);
    }

    std::string path(const char* name = "vantrel.cfg") const { return (dir_ / name).string(); }

    static void writeBytes(const std::string& file, const std::string& bytes) {
        // Binary mode keeps the bytes as given. In text mode Windows would turn "\n" into "\r\n"
        // and spoil the cases that test line ends.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        // ASSERT_TRUE returns from this helper only, which is why it has to return void; the
        // calling test carries on with the failure recorded.
        ASSERT_TRUE(out.good());
    }

    static std::string readBytes(const std::string& file) {
        // A file that cannot be opened reads as an empty string, so a missing file shows up as a
        // mismatch with the expected bytes.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path dir_;
};

// The bytes `save` must produce: text mode, so each line ends in the
// platform's line break.
std::string platformLines(const std::string& text) {
#ifdef _WIN32
    std::string result;
    for (char c : text) {
        // "a\n" becomes "a\r\n", which is what a Windows text stream writes.
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
#else
    return text;
#endif
}

// Written out by hand and not built from AppConfig, so a changed default, a new key or a different
// order fails the comparison until this text is updated.
const char* const kDefaultFile =
    "# Vantrel configuration (v1)\n"
    "theme=green-phosphor\n"
    "cpuSampleHz=5\n"
    "memorySampleHz=2\n"
    "diskSampleHz=2\n"
    "networkSampleHz=2\n"
    "processSampleHz=1\n"
    "thermalSampleHz=1\n"
    "historyRetentionDays=7\n"
    "updateIntervalMs=1000\n"
    "alertAfter=3\n"
    "alertRearm=12\n"
    "reducedMotion=false\n"
    "alerts=off\n"
    "closeToTray=false\n";

// The form in which LogCapture lists an entry: level, source, then message.
std::string warning(const char* key) { return std::string("WARN config: ignored invalid value for ") + key; }

TEST_F(AppConfigTest, FileContentsToLoadedValues) {
    // Expected values name only what differs from the defaults. The rows show two kinds of bad
    // number: one that fits 32 bits but lies outside the setting's range is clamped silently, so
    // 2147483647 gives 10, while one that does not parse or fit, such as 2147483648, leaves the
    // default and warns. Blanks and a plus sign before the digits are accepted, and a blank after
    // them is not. Themes, alert levels and flags must match exactly and fall back to the default
    // without a warning.
    const struct {
        std::string content;
        AppConfig expected;
        std::vector<std::string> warnings;
    } cases[] = {
        {"", {}, {}},
        {"cpuSampleHz=50\n", {.cpuSampleHz = 10}, {}},
        {"cpuSampleHz=0\n", {.cpuSampleHz = 1}, {}},
        {"cpuSampleHz=-3\n", {.cpuSampleHz = 1}, {}},
        {"cpuSampleHz=abc\n", {}, {warning("cpuSampleHz")}},
        {"cpuSampleHz=\n", {}, {warning("cpuSampleHz")}},
        {"cpuSampleHz=7 \n", {}, {warning("cpuSampleHz")}},
        {"cpuSampleHz= 7\n", {.cpuSampleHz = 7}, {}},
        {"cpuSampleHz=\t+8", {.cpuSampleHz = 8}, {}},
        {"cpuSampleHz=+\n", {}, {warning("cpuSampleHz")}},
        {"cpuSampleHz=3=4\n", {}, {warning("cpuSampleHz")}},
        {"cpuSampleHz=99999999999\n", {}, {warning("cpuSampleHz")}},
        {"cpuSampleHz=2147483648\n", {}, {warning("cpuSampleHz")}},
        {"cpuSampleHz=2147483647\n", {.cpuSampleHz = 10}, {}},
        {"cpuSampleHz=-2147483648\n", {.cpuSampleHz = 1}, {}},
        {"cpuSampleHz=-2147483649\n", {}, {warning("cpuSampleHz")}},
        {"historyRetentionDays=60\n", {.historyRetentionDays = 60}, {}},
        {"historyRetentionDays=91\n", {.historyRetentionDays = 90}, {}},
        {"updateIntervalMs=2000\n", {.updateIntervalMs = 2000}, {}},
        {"updateIntervalMs=100\n", {.updateIntervalMs = 250}, {}},
        {"updateIntervalMs=60000\n", {.updateIntervalMs = 10'000}, {}},
        {"updateIntervalMs=1s\n", {}, {warning("updateIntervalMs")}},
        {"updateIntervalMs=\n", {}, {warning("updateIntervalMs")}},
        {"memorySampleHz=4\ndiskSampleHz=9\nnetworkSampleHz=3\nprocessSampleHz=2\nthermalSampleHz=0\n",
         {.memorySampleHz = 4, .diskSampleHz = 4, .networkSampleHz = 3, .processSampleHz = 2, .thermalSampleHz = 1},
         {}},
        // Warnings come in the order the keys are applied, not the file's.
        {"historyRetentionDays=x\nmemorySampleHz=y\ncpuSampleHz=z\n",
         {},
         {warning("cpuSampleHz"), warning("memorySampleHz"), warning("historyRetentionDays")}},
        {"theme=amber\n", {.theme = Theme::Amber}, {}},
        {"theme=Amber\n", {}, {}},
        {"theme=white\ntheme=blue\n", {.theme = Theme::Blue}, {}},
        {"theme=blue\ntheme=green-phosphor\n", {}, {}},
        {"reducedMotion=yes\n", {}, {}},
        {"reducedMotion=true\n", {.reducedMotion = true}, {}},
        {"alerts=critical\nalertAfter=0\nalertRearm=9999\n",
         {.alerts = AlertLevel::Critical, .alertAfter = 1, .alertRearm = 720}, {}},
        {"alerts=warning\ncloseToTray=true\n", {.alerts = AlertLevel::Warning, .closeToTray = true}, {}},
        {"alerts=Critical\ncloseToTray=yes\n", {}, {}},
        {"alertAfter=soon\n", {}, {warning("alertAfter")}},
        {"reducedMotion=true\nreducedMotion=TRUE\n", {}, {}},
        // The last line of a key wins before anything is parsed: one warning.
        {"cpuSampleHz=3\ncpuSampleHz=abc\n", {}, {warning("cpuSampleHz")}},
        {"cpuSampleHz=abc\ncpuSampleHz=3\n", {.cpuSampleHz = 3}, {}},
        {"theme=white\r\ncpuSampleHz=7\r\nreducedMotion=true\r\n",
         {.theme = Theme::White, .cpuSampleHz = 7, .reducedMotion = true},
         {}},
        // Keys are compared whole and untrimmed; comments and lines without
        // "=" are skipped; unknown keys pass without a word.
        {"cpuSampleHz =7\n CPUSAMPLEHZ=7\ncpusamplehz=7\n", {}, {}},
        {"#cpuSampleHz=7\ncpuSampleHz\n\ncolour=red\n=7\n", {}, {}},
        {"# comment\ntheme=blue\nunknown=1\ncpuSampleHz=6", {.theme = Theme::Blue, .cpuSampleHz = 6}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        writeBytes(path(), c.content);
        // Created anew for each row, so that a warning from one row cannot be counted in the next.
        // The whole list is compared, which makes an unexpected extra warning fail as well.
        test::LogCapture capture(LogLevel::DEBUG);
        EXPECT_EQ(loadConfig(path()), c.expected);
        EXPECT_EQ(capture.entries(), c.warnings);
    }
}

TEST_F(AppConfigTest, NoFileGivesDefaultsAndSaveWritesTheTenLines) {
    test::LogCapture capture(LogLevel::DEBUG);
    // SetUp leaves the directory empty, so there is no file to load. That is the normal first
    // start and must not be logged.
    const AppConfig config = loadConfig(path());
    EXPECT_EQ(config, AppConfig{});
    ASSERT_TRUE(config.save(path()));
    // The compared text is the header and fourteen settings.
    EXPECT_EQ(readBytes(path()), platformLines(kDefaultFile));
    EXPECT_FALSE(fs::exists(path("vantrel.cfg.tmp")));
    // The capture also spans the save, so a successful save has to be silent too.
    EXPECT_TRUE(capture.entries().empty());
}

TEST_F(AppConfigTest, SaveWritesEveryValueAndReadsBackTheSame) {
    // Positional values follow the order of the struct's members, which is not the file's: here
    // the alert counts come after reducedMotion and alerts. Every value except thermalSampleHz
    // differs from its default, so a key that is lost on the way would come back changed; for
    // thermalSampleHz the byte comparison covers the writing.
    const AppConfig config{Theme::Amber, 10, 1, 4, 3, 2, 1, 60, 500, true, AlertLevel::Warning, 5, 100, true};
    ASSERT_TRUE(config.save(path()));
    EXPECT_EQ(readBytes(path()), platformLines("# Vantrel configuration (v1)\n"
                                               "theme=amber\n"
                                               "cpuSampleHz=10\n"
                                               "memorySampleHz=1\n"
                                               "diskSampleHz=4\n"
                                               "networkSampleHz=3\n"
                                               "processSampleHz=2\n"
                                               "thermalSampleHz=1\n"
                                               "historyRetentionDays=60\n"
                                               "updateIntervalMs=500\n"
                                               "alertAfter=5\n"
                                               "alertRearm=100\n"
                                               "reducedMotion=true\n"
                                               "alerts=warning\n"
                                               "closeToTray=true\n"));
    EXPECT_EQ(loadConfig(path()), config);
}

TEST_F(AppConfigTest, ThemeNames) {
    const struct {
        // Plain integers, so that values without an enumerator can be cast to Theme. Those have to
        // give the default name and not read outside a table of names.
        std::int32_t value;
        const char* name;
    } cases[] = {{0, "green-phosphor"}, {1, "amber"}, {2, "white"}, {3, "blue"},
                 {4, "green-phosphor"}, {-1, "green-phosphor"}, {99, "green-phosphor"}};
    // EXPECT_STREQ compares the characters; EXPECT_EQ would compare the two pointers.
    for (const auto& c : cases) EXPECT_STREQ(themeName(static_cast<Theme>(c.value)), c.name) << c.value;
}

// Start-up loads and writes straight back: comments and unknown keys vanish,
// values come back clamped, the layout is the fixed one.
TEST_F(AppConfigTest, LoadThenSaveNormalisesTheFile) {
    // Each line covers one effect: the comment and "colour" disappear, 50 becomes 10, "Amber" with
    // a capital falls back to the default theme, and the input's "\r\n" does not carry over.
    // Settings that are absent are written with their defaults.
    writeBytes(path(),
               "# my settings\r\n"
               "reducedMotion=true\r\n"
               "cpuSampleHz=50\r\n"
               "colour=red\r\n"
               "theme=Amber\r\n"
               "historyRetentionDays=60\r\n");
    ASSERT_TRUE(loadConfig(path()).save(path()));
    EXPECT_EQ(readBytes(path()), platformLines("# Vantrel configuration (v1)\n"
                                               "theme=green-phosphor\n"
                                               "cpuSampleHz=10\n"
                                               "memorySampleHz=2\n"
                                               "diskSampleHz=2\n"
                                               "networkSampleHz=2\n"
                                               "processSampleHz=1\n"
                                               "thermalSampleHz=1\n"
                                               "historyRetentionDays=60\n"
                                               "updateIntervalMs=1000\n"
                                               "alertAfter=3\n"
                                               "alertRearm=12\n"
                                               "reducedMotion=true\n"
                                               "alerts=off\n"
                                               "closeToTray=false\n"));
}

TEST_F(AppConfigTest, SaveReplacesAnExistingFile) {
    // If the old file were overwritten without being cut, its tail of x would remain and the size
    // check below would fail.
    writeBytes(path(), std::string(5000, 'x'));  // longer than the new content
    AppConfig config;
    config.theme = Theme::White;
    ASSERT_TRUE(config.save(path()));
    // The second save replaces a proper configuration, where the first replaced junk.
    config.theme = Theme::Blue;
    ASSERT_TRUE(config.save(path()));
    EXPECT_EQ(loadConfig(path()).theme, Theme::Blue);
    // Only the theme differs from the default text, so the file is 14 - 4 = 10 bytes shorter.
    EXPECT_EQ(readBytes(path()).size(), platformLines(kDefaultFile).size() - std::string("green-phosphor").size() +
                                            std::string("blue").size());
    EXPECT_FALSE(fs::exists(path("vantrel.cfg.tmp")));
}

// Bytes that are no configuration at all: the loader ends, keeps the
// defaults and warns only about a number it could not read.
TEST_F(AppConfigTest, HostileBytesKeepTheDefaults) {
    std::string junk;
    // A fixed seed gives the same junk on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 64 * 1024; ++i) {
        // Unsigned arithmetic wraps by definition, so the overflow here is intended.
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after a short
        // period.
        junk.push_back(static_cast<char>(seed >> 24));
    }
    const std::string tenMegabytes(10 * 1024 * 1024, '7');
    // Strings with a NUL inside are built with an explicit length, since the constructor without
    // one would stop at the first NUL. The length has to be kept in step with the literal:
    // "cpuSampleHz", NUL, "=7" and the line break make 11 + 1 + 2 + 1 = 15. In the row with lone
    // carriage returns no line ends, so everything after the first "=" is one invalid number and
    // the theme is not applied.
    const struct {
        const char* label;
        std::string content;
        std::vector<std::string> warnings;
    } cases[] = {
        {"binary junk", junk, {}},
        {"10 MB line without a break", std::string(10 * 1024 * 1024, 'q'), {}},
        {"10 MB number", "cpuSampleHz=" + tenMegabytes + "\n", {warning("cpuSampleHz")}},
        {"10 MB theme", "theme=" + tenMegabytes, {}},
        {"NUL in the key", std::string("cpuSampleHz\0=7\n", 15), {}},
        {"NUL after the number", std::string("cpuSampleHz=7\0\n", 15), {warning("cpuSampleHz")}},
        {"NUL in the theme", std::string("theme=blue\0\nreducedMotion=\0true\n", 32), {}},
        {"NUL bytes only", std::string(4096, '\0'), {}},
        {"lone carriage returns", "cpuSampleHz=7\rtheme=blue\r", {warning("cpuSampleHz")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeBytes(path(), c.content);
        test::LogCapture capture(LogLevel::DEBUG);
        // The same expectation for every row: no part of a damaged value may be used, not even the
        // readable 7 before a NUL.
        EXPECT_EQ(loadConfig(path()), AppConfig{});
        EXPECT_EQ(capture.entries(), c.warnings);
    }
}

// A directory that cannot take a new file must not cost the user the old
// one. Permission bits do not stop root, under which these tests also run,
// so the new file is made impossible another way: a directory already sits
// at the path of the temporary file, and opening it for writing fails just
// as creating a file in a read-only directory does.
TEST_F(AppConfigTest, FailedSaveLeavesTheOldFileIntact) {
    AppConfig old;
    old.theme = Theme::Amber;
    ASSERT_TRUE(old.save(path()));
    const std::string before = readBytes(path());
    // The name has to match the temporary path that save uses, or the save would succeed and the
    // test would prove nothing.
    ASSERT_TRUE(fs::create_directory(path("vantrel.cfg.tmp")));

    AppConfig changed = old;
    // The new theme makes the two configurations differ, so a save that reached the old file would
    // change the bytes compared below.
    changed.theme = Theme::Blue;
    EXPECT_FALSE(changed.save(path()));
    EXPECT_EQ(readBytes(path()), before);
    // Loading must not be disturbed by whatever sits at the temporary path.
    EXPECT_EQ(loadConfig(path()), old);
    EXPECT_TRUE(fs::is_directory(path("vantrel.cfg.tmp")));  // not ours to remove
}

// The new file was written but cannot take the target's place (a directory
// is there): false, and the temporary file does not stay behind.
TEST_F(AppConfigTest, FailedReplaceRemovesTheTemporaryFile) {
    ASSERT_TRUE(fs::create_directory(path()));
    // The file inside makes the directory non-empty and serves as a witness: save must neither
    // replace the directory nor clear it to make room.
    writeBytes((fs::path(path()) / "inside").string(), "kept");
    EXPECT_FALSE(AppConfig{}.save(path()));
    EXPECT_TRUE(fs::is_directory(path()));
    EXPECT_EQ(readBytes((fs::path(path()) / "inside").string()), "kept");
    EXPECT_FALSE(fs::exists(path("vantrel.cfg.tmp")));
}

#ifndef _WIN32
// A write that fails after the file opened (a full disk): the temporary path
// leads to /dev/full, which accepts the open and refuses every byte.
TEST_F(AppConfigTest, WriteFailingMidwayLeavesTheOldFileIntact) {
    ASSERT_TRUE(AppConfig{}.save(path()));
    // Kept for comparison, because the target must stay byte for byte the same when the failure
    // comes after the open.
    const std::string before = readBytes(path());
    fs::create_symlink("/dev/full", path("vantrel.cfg.tmp"));
    AppConfig changed;
    // Any difference from the saved defaults would do; it makes an unwanted replacement visible.
    changed.reducedMotion = true;
    EXPECT_FALSE(changed.save(path()));
    EXPECT_EQ(readBytes(path()), before);
    // symlink_status looks at the link itself, where a plain exists follows it and would take a
    // dangling link for no file at all.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path("vantrel.cfg.tmp"))));
}
#endif

}  // namespace
}  // namespace vtl
