/*
 * Table-driven checks of the rules behind the startup list: whether approval data leaves an entry
 * enabled, what is written to toggle it, how entries become StartupItem records and how failures
 * are reported. The item id ties the two directions together: runKeyItem() joins hive, key path
 * and value name into it, and parseToggleTarget() takes the hive and name out again. Folder items
 * get ids without "\Run\", which the parser reports as not being a run entry. All inputs are
 * literals in the tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win/portable/StartupRules.h"

namespace vtl::win {
namespace {

// Only the lowest bit of byte 0 decides: 7 and 1 disable, while 6 enables even though odd bytes
// follow. An entry without approval data counts as enabled, and after a failed read the buffer is
// ignored, so {3} still gives true.
TEST(StartupRulesTest, ApprovalRule) {
    const struct {
        const char* what;
        bool read;
        std::vector<std::uint8_t> data;
        bool enabled;
    } cases[] = {
        {"byte 0 is 3", true, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"byte 0 is 2", true, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {"any odd byte 0", true, {7}, false},
        {"odd byte 0 of 1", true, {1, 0xFF}, false},
        {"even byte 0 with odd later bytes", true, {6, 1, 1}, true},
        {"empty value", true, {}, true},
        {"value missing (read failed)", false, {3}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(approvalEnables(c.read, c.data.data(), c.data.size()), c.enabled) << c.what;
    }
    // data() of an empty vector may or may not be null, so the null pointer gets a check of its
    // own.
    EXPECT_TRUE(approvalEnables(true, nullptr, 0));
}

TEST(StartupRulesTest, ApprovalValueWritten) {
    const auto enabled = approvalValue(true);
    const auto disabled = approvalValue(false);
    // Stops the test on a wrong size before the loop below indexes up to 11.
    ASSERT_EQ(enabled.size(), 12u);
    EXPECT_EQ(enabled[0], 2);
    EXPECT_EQ(disabled[0], 3);
    for (std::size_t i = 1; i < 12; ++i) {
        EXPECT_EQ(enabled[i], 0) << i;
        EXPECT_EQ(disabled[i], 0) << i;
    }
    // What is written reads back as written.
    EXPECT_TRUE(approvalEnables(true, enabled.data(), enabled.size()));
    EXPECT_FALSE(approvalEnables(true, disabled.data(), disabled.size()));
}

TEST(StartupRulesTest, RunKeyItemTexts) {
    const StartupItem user = runKeyItem("HKCU", "Updater", "\"C:\\Program Files\\U\\u.exe\" /silent");
    EXPECT_EQ(user.id, "HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\Updater");
    EXPECT_EQ(user.name, "Updater");
    EXPECT_EQ(user.command, "\"C:\\Program Files\\U\\u.exe\" /silent");
    EXPECT_EQ(user.location, "HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    // A run entry is a command line rather than a file, so its size is NotSupported, which differs
    // from the Unavailable of a default record.
    EXPECT_EQ(user.fileSize.status, MetricStatus::NotSupported);
    EXPECT_EQ(user.fileSize.value, 0u);

    // The name holds the two UTF-8 bytes of an accented letter, which must pass into the id
    // unchanged. The space after \xa0 also ends the hex escape, which would otherwise take in
    // following hex digits. An empty command is accepted.
    const StartupItem machine = runKeyItem("HKLM", "Mise \xc3\xa0 jour", "");
    EXPECT_EQ(machine.id, "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\Mise \xc3\xa0 jour");
    EXPECT_EQ(machine.location, "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    EXPECT_TRUE(machine.command.empty());
}

TEST(StartupRulesTest, StartupFolderItemTexts) {
    // The last two arguments are the high and low 32 bits of the file size, in that order. The
    // label goes into id and location, while the real directory appears only in the command.
    const StartupItem user = startupFolderItem(
        kUserStartupLabel, "C:\\Users\\me\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup",
        "Notes.lnk", 0, 1234);
    EXPECT_EQ(user.id, "StartupFolder:User\\Notes.lnk");
    EXPECT_EQ(user.name, "Notes.lnk");
    EXPECT_EQ(user.command,
              "C:\\Users\\me\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\Notes.lnk");
    EXPECT_EQ(user.location, "StartupFolder:User");
    EXPECT_TRUE(user.enabled);
    EXPECT_EQ(user.fileSize.status, MetricStatus::Available);
    EXPECT_EQ(user.fileSize.value, 1234u);

    // The low half has its top bit set, so treating it as signed would spoil the high half: 2
    // shifted left by 32 bits plus 0x80000001 is 0x280000001.
    const StartupItem big = startupFolderItem(kAllUsersStartupLabel, "D:\\S", "big.bin", 2, 0x80000001u);
    EXPECT_EQ(big.id, "StartupFolder:AllUsers\\big.bin");
    EXPECT_EQ(big.location, "StartupFolder:AllUsers");
    EXPECT_EQ(big.fileSize.value, 0x280000001ull);
}

TEST(StartupRulesTest, FixedPaths) {
    // The two suffixes differ in one letter's case, "Startup" here and "StartUp" below. Both start
    // with a backslash, so the folder they are appended to should not end with one.
    EXPECT_STREQ(kUserStartupSuffix, "\\Microsoft\\Windows\\Start Menu\\Programs\\Startup");
    EXPECT_STREQ(kAllUsersStartupSuffix, "\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp");
    EXPECT_STREQ(kApprovalKeyPath, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run");
}

// The result counts UTF-16 units, not bytes, and leaves out the terminator: the path is 9 + 1 + 5
// = 15 units. The byte size is an upper limit because registry text may lack a terminator, so 7
// bytes give 3 whole units. Types other than 1 and 2 give 0 whatever the data.
TEST(StartupRulesTest, CommandFromRegistryData) {
    const char16_t expand[] = u"%APPDATA%\\u.exe";  // stored with its terminator
    const char16_t padded[] = {u'a', u'b', 0, u'c', u'd'};
    const struct {
        const char* what;
        std::uint32_t type;
        const char16_t* data;
        std::size_t sizeBytes;
        std::size_t units;
    } cases[] = {
        {"REG_SZ up to its terminator", 1, expand, sizeof(expand), 15},
        {"REG_EXPAND_SZ unexpanded", 2, expand, sizeof(expand), 15},
        {"stops at the first NUL", 1, padded, sizeof(padded), 2},
        {"no terminator within the size", 1, expand, 6, 3},
        {"odd byte count drops the half unit", 1, expand, 7, 3},
        {"zero size", 1, expand, 0, 0},
        {"REG_BINARY", 3, expand, sizeof(expand), 0},
        {"REG_DWORD", 4, expand, 4, 0},
        {"REG_MULTI_SZ", 7, expand, sizeof(expand), 0},
        {"no data", 1, nullptr, 8, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commandUnits(c.type, c.data, c.sizeBytes), c.units) << c.what;
    }
}

// The search needs both backslashes around "Run", so a path that ends in "\Run" and one through
// "\RunOnce\" are both refused.
TEST(StartupRulesTest, ToggleTargetParsing) {
    const struct {
        const char* id;
        bool isRunEntry;
        bool currentUser;
        const char* valueName;
    } cases[] = {
        {"HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\Updater", true, true, "Updater"},
        {"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\Updater", true, false, "Updater"},
        // Only the exact text "HKCU" is the user's hive; anything else is the machine's.
        {"hkcu\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\Updater", true, false, "Updater"},
        {"HKCU2\\x\\Run\\Updater", true, false, "Updater"},
        {"\\Run\\Tool", true, false, "Tool"},
        // The name is everything after the first "\Run\", backslashes included.
        {"HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\A\\Run\\B", true, true, "A\\Run\\B"},
        {"HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\Mise \xc3\xa0 jour", true, true,
         "Mise \xc3\xa0 jour"},
        {"StartupFolder:User\\Notes.lnk", false, false, ""},
        {"HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", false, false, ""},
        {"HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce\\X", false, false, ""},
        {"", false, false, ""},
    };
    for (const auto& c : cases) {
        const ToggleTarget target = parseToggleTarget(c.id);
        EXPECT_EQ(target.isRunEntry, c.isRunEntry) << c.id;
        // A refused id leaves currentUser false and the name empty, even when it starts with
        // "HKCU", so callers must test isRunEntry first.
        EXPECT_EQ(target.currentUser, c.currentUser) << c.id;
        EXPECT_EQ(target.valueName, c.valueName) << c.id;
    }
}

TEST(StartupRulesTest, FailedWrites) {
    // Code 5 is the Windows access-denied error and the only one here that asks for elevation. The
    // code is signed, so -1 is printed as such and not as a large unsigned number.
    const struct {
        std::int32_t code;
        bool requiresElevation;
        const char* text;
    } writes[] = {
        {5, true, "Could not update startup state (error 5)"},
        {1018, false, "Could not update startup state (error 1018)"},
        {-1, false, "Could not update startup state (error -1)"},
    };
    for (const auto& w : writes) {
        const ActionResult result = toggleWriteFailed(w.code);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.requiresElevation, w.requiresElevation) << w.code;
        EXPECT_EQ(result.message, w.text);
    }
}

}  // namespace
}  // namespace vtl::win
