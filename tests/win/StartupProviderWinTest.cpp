/*
 * Checks how StartupProviderWin lists the programs that start at logon and how it switches them on
 * and off, using real registry values and files. RunValue, FolderFile and ApprovalKeysCleanup put
 * entries in place or note what was missing, and their destructors clean up even after a failed
 * assertion. Entries are found again by an id made of their source and their name. Whether a Run
 * entry is enabled is kept in a separate approval value of the same name, which the tests write
 * with writeApproval or read back with readApproval after setEnabled. Log lines and the shared
 * ActionEventQueue show what a toggle reported.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/ActionEventQueue.h"
#include "tests/support/LogCapture.h"
#include "win/StartupProviderWin.h"

// Runs against the prefix's registry and startup folders. Every Run value,
// approval value, file and folder made here carries "StartupProviderWinTest"
// in its name, so that other tests in the same prefix never meet them, and is
// removed again.

namespace vtl::win {
namespace {

constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kApprovalKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
// Goes between the hive's short name and the value name to form an id. It has to name the same key
// as kRunKey, or the entries made here would not be found.
constexpr char kRunIdPrefix[] = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\";

// A Run value and, on the way out, any approval value of the same name.
class RunValue {
public:
    // The size is in bytes and is stored as given, so a caller can write text without a closing
    // NUL or a value with no data. A failure leaves created_ false, which tests have to check
    // before they go on.
    RunValue(HKEY hive, std::wstring name, DWORD type, const void* data, DWORD sizeBytes)
        : hive_(hive), name_(std::move(name)) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(hive_, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
            return;
        }
        created_ = RegSetValueExW(key, name_.c_str(), 0, type, static_cast<const BYTE*>(data), sizeBytes) ==
                   ERROR_SUCCESS;
        RegCloseKey(key);
    }
    static RunValue text(HKEY hive, std::wstring name, DWORD type, const std::wstring& command) {
        // The closing NUL is part of the stored data: "upd.exe" has 7 characters, so 8 times 2
        // bytes, 16 in total, are written.
        return RunValue(hive, std::move(name), type, command.c_str(),
                        static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    }
    ~RunValue() {
        // False after a failed creation and in an object that was moved from; neither has a value
        // to delete.
        if (!created_) return;
        RegDeleteKeyValueW(hive_, kRunKey, name_.c_str());
        // The approval value may come from writeApproval or from setEnabled. If there is none, the
        // call fails without effect.
        RegDeleteKeyValueW(hive_, kApprovalKey, name_.c_str());
    }
    // Clearing the flag in the source leaves exactly one object in charge of the registry value.
    // Without it, the temporary passed to push_back, or an element moved when the vector grows,
    // would delete the value while the test still needs it.
    RunValue(RunValue&& other) noexcept : hive_(other.hive_), name_(std::move(other.name_)), created_(other.created_) {
        other.created_ = false;
    }
    RunValue(const RunValue&) = delete;
    RunValue& operator=(const RunValue&) = delete;
    RunValue& operator=(RunValue&&) = delete;

    bool created() const { return created_; }

private:
    HKEY hive_;
    std::wstring name_;
    bool created_ = false;
};

// Creates the approval key if it is missing. An empty vector writes a value that exists but holds
// no bytes.
bool writeApproval(HKEY hive, const wchar_t* name, const std::vector<std::uint8_t>& bytes) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(hive, kApprovalKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const bool ok = RegSetValueExW(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())) ==
                    ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

// The approval value as stored: type and bytes; type 0 when missing.
struct StoredApproval {
    DWORD type = 0;
    std::vector<std::uint8_t> bytes;
};

StoredApproval readApproval(HKEY hive, const wchar_t* name) {
    StoredApproval stored;
    // Ample for the twelve bytes expected here. A value longer than 64 bytes makes the read fail
    // and would be reported as missing.
    std::uint8_t data[64]{};
    DWORD size = sizeof(data);
    // Accepting any type lets a test see a wrong one instead of a missing value. On failure a new
    // empty record is returned, so a type already filled in does not slip through.
    if (RegGetValueW(hive, kApprovalKey, name, RRF_RT_ANY, &stored.type, data, &size) != ERROR_SUCCESS) return {};
    stored.bytes.assign(data, data + size);
    return stored;
}

// Twelve bytes with the state in the first and zeros in the rest: approvalBytes(3) is 03 followed
// by eleven 00. Tests compare the whole vector, so setEnabled has to write this exact length and
// content.
std::vector<std::uint8_t> approvalBytes(std::uint8_t state) {
    std::vector<std::uint8_t> bytes(12, 0);
    bytes[0] = state;
    return bytes;
}

std::wstring environmentFolder(const wchar_t* variable, const wchar_t* tail) {
    wchar_t value[MAX_PATH]{};
    const DWORD length = GetEnvironmentVariableW(variable, value, MAX_PATH);
    // The call gives 0 for a variable that is not set or is empty, and the size it needs when the
    // buffer is too small. Both cases end in an empty path, for which FolderFile creates nothing.
    if (length == 0 || length >= MAX_PATH) return {};
    return std::wstring(value, length) + tail;
}

std::string utf8(const std::wstring& text) {
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    // The first call only measures and the second one converts. The length is passed explicitly,
    // so no closing NUL is counted, and empty or unconvertible text gives 0 and thus an empty
    // string.
    std::string result(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), bytes, nullptr,
                        nullptr);
    return result;
}

// A file of the given size in a folder, creating the folders on the way if
// they are missing; all of it is removed afterwards.
class FolderFile {
public:
    FolderFile(const std::wstring& folder, const std::wstring& name, std::size_t sizeBytes)
        : path_(folder + L"\\" + name) {
        if (folder.empty()) return;
        // The search starts at index 3, behind the "C:\" of the drive. For "C:\a\b" it finds the
        // backslash at 4 and creates "C:\a"; the next search finds none, so substr takes the whole
        // path, "C:\a\b" is created and the loop ends.
        for (std::size_t at = folder.find(L'\\', 3); ; at = folder.find(L'\\', at + 1)) {
            const std::wstring part = folder.substr(0, at);
            // The call fails for a folder that already exists, so only folders made here are noted
            // and later removed.
            if (CreateDirectoryW(part.c_str(), nullptr)) madeFolders_.push_back(part);
            if (at == std::wstring::npos) break;
        }
        HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        const std::vector<char> bytes(sizeBytes, 'x');
        DWORD written = 0;
        // A short write counts as not created, because tests compare the listed file size with the
        // size asked for.
        created_ = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                   written == bytes.size();
        CloseHandle(file);
    }
    ~FolderFile() {
        // The file goes first, then the folders from the innermost outwards, since
        // RemoveDirectoryW takes only empty ones. A folder that has gained other content in the
        // meantime therefore stays.
        DeleteFileW(path_.c_str());
        for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) RemoveDirectoryW(it->c_str());
    }
    FolderFile(const FolderFile&) = delete;
    FolderFile& operator=(const FolderFile&) = delete;

    bool created() const { return created_; }

private:
    std::wstring path_;
    std::vector<std::wstring> madeFolders_;
    bool created_ = false;
};

// One test compares the listed command with a path built from this, so the spelling, including
// upper and lower case, has to match what the provider returns.
std::wstring userStartupFolder() {
    return environmentFolder(L"APPDATA", L"\\Microsoft\\Windows\\Start Menu\\Programs\\Startup");
}
std::wstring allUsersStartupFolder() {
    return environmentFolder(L"ProgramData", L"\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp");
}

// Returns -1 for an id that is not listed, so a result below 0 means absent. In a comparison of
// two positions a missing id would count as coming first.
std::ptrdiff_t positionOf(const std::vector<StartupItem>& items, const std::string& id) {
    const auto it = std::find_if(items.begin(), items.end(), [&](const StartupItem& item) { return item.id == id; });
    return it == items.end() ? -1 : it - items.begin();
}

// The pointer leads into the given vector and becomes invalid when that vector is assigned a new
// listing.
const StartupItem* findItem(const std::vector<StartupItem>& items, const std::string& id) {
    const std::ptrdiff_t at = positionOf(items, id);
    return at < 0 ? nullptr : &items[static_cast<std::size_t>(at)];
}

bool keyExists(HKEY hive, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(hive, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// A key that is missing or cannot be queried counts as not empty, so the cleanup deletes a key
// only when it is known to have neither subkeys nor values.
bool keyIsEmpty(HKEY hive, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(hive, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD subkeys = 0;
    DWORD values = 0;
    const bool queried = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                                          nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return queried && subkeys == 0 && values == 0;
}

// The approval keys that the toggles and the test's own approval values
// create: those that were missing before the test are deleted again once
// they are empty, so the prefix's registry is left as it was found.
class ApprovalKeysCleanup {
public:
    ApprovalKeysCleanup() {
        const std::wstring parent = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved";
        for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            // The Run key is noted before its parent. The destructor follows the same order, so
            // the parent has already lost this subkey when its own turn comes to be checked for
            // emptiness.
            for (const std::wstring& path : {std::wstring(kApprovalKey), parent}) {
                if (!keyExists(hive, path)) missing_.push_back({hive, path});
            }
        }
    }
    ~ApprovalKeysCleanup() {
        for (const auto& [hive, path] : missing_) {
            // Checked at this moment and not in advance, because the parent becomes empty only
            // once the key below it is gone. Keys that hold values of others stay.
            if (keyIsEmpty(hive, path)) RegDeleteKeyW(hive, path.c_str());
        }
    }
    ApprovalKeysCleanup(const ApprovalKeysCleanup&) = delete;
    ApprovalKeysCleanup& operator=(const ApprovalKeysCleanup&) = delete;

private:
    std::vector<std::pair<HKEY, std::wstring>> missing_;  // deepest first
};

class StartupProviderWinTest : public ::testing::Test {
protected:
    void SetUp() override { ActionEventQueue::instance().drain(); }

    // As a member it is built before the test body runs and destroyed after the body's locals. By
    // then the RunValue objects have deleted their approval values, so keys made by the test can
    // be found empty.
    ApprovalKeysCleanup approvalKeys_;
    StartupProviderWin provider_;
};

constexpr wchar_t kUpdater[] = L"Updater (StartupProviderWinTest)";
constexpr char kUpdaterUtf8[] = "Updater (StartupProviderWinTest)";
// Reads "HKCU\SOFTWARE\Microsoft\Windows\CurrentVersion\Run\Updater (StartupProviderWinTest)".
const std::string kUpdaterId = std::string("HKCU") + kRunIdPrefix + kUpdaterUtf8;

TEST_F(StartupProviderWinTest, RunValuesAreListedWithTheirCommands) {
    const std::uint8_t blob[] = {0x4D, 0x5A, 0x90, 0x00};
    const wchar_t embedded[] = L"first.exe\0second.exe";
    RunValue plain = RunValue::text(HKEY_CURRENT_USER, kUpdater, REG_SZ, L"\"C:\\Program Files\\Upd\\upd.exe\" /bg");
    RunValue expand = RunValue::text(HKEY_CURRENT_USER, L"Expand (StartupProviderWinTest)", REG_EXPAND_SZ,
                                     L"%APPDATA%\\Upd\\upd.exe");
    RunValue binary(HKEY_CURRENT_USER, L"Binary (StartupProviderWinTest)", REG_BINARY, blob, sizeof(blob));
    // sizeof covers the whole array: 9 characters, a NUL, 10 characters and the closing NUL, 21 in
    // total or 42 bytes. The second string really is in the registry and has to be cut off by the
    // provider.
    RunValue twoStrings(HKEY_CURRENT_USER, L"Embedded (StartupProviderWinTest)", REG_SZ, embedded, sizeof(embedded));
    // Has no data at all, not even a NUL, so the reader cannot count on finding a terminator.
    RunValue empty(HKEY_CURRENT_USER, L"Empty (StartupProviderWinTest)", REG_SZ, nullptr, 0);
    ASSERT_TRUE(plain.created() && expand.created() && binary.created() && twoStrings.created() && empty.created());

    test::LogCapture capture(LogLevel::DEBUG);
    const std::vector<StartupItem> items = provider_.enumerate();
    EXPECT_TRUE(capture.entries().empty());

    const StartupItem* updater = findItem(items, kUpdaterId);
    ASSERT_NE(updater, nullptr);
    EXPECT_EQ(updater->name, kUpdaterUtf8);
    EXPECT_EQ(updater->command, "\"C:\\Program Files\\Upd\\upd.exe\" /bg");
    EXPECT_EQ(updater->location, "HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    // There is no approval value for this name, and that counts as enabled.
    EXPECT_TRUE(updater->enabled);
    // Run entries carry a command and no file of their own, so the size is NotSupported; for files
    // in a startup folder it is Available.
    EXPECT_EQ(updater->fileSize.status, MetricStatus::NotSupported);

    const struct {
        const char* name;
        const char* command;
    } cases[] = {
        {"Expand (StartupProviderWinTest)", "%APPDATA%\\Upd\\upd.exe"},  // not expanded
        {"Binary (StartupProviderWinTest)", ""},
        {"Embedded (StartupProviderWinTest)", "first.exe"},  // up to the first NUL
        {"Empty (StartupProviderWinTest)", ""},
    };
    for (const auto& c : cases) {
        const StartupItem* item = findItem(items, std::string("HKCU") + kRunIdPrefix + c.name);
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->command, c.command) << c.name;
        EXPECT_TRUE(item->enabled) << c.name;
    }
}

TEST_F(StartupProviderWinTest, ApprovalValuesDecideEnabled) {
    // The first byte decides: 3 and 7 disable, 2 enables. The value need not be twelve bytes long,
    // as the four-byte case shows, and one without bytes is treated like a missing one, as
    // enabled.
    const struct {
        const wchar_t* name;
        std::vector<std::uint8_t> approval;
        bool enabled;
    } cases[] = {
        {L"Approved3 (StartupProviderWinTest)", approvalBytes(3), false},
        {L"Approved2 (StartupProviderWinTest)", approvalBytes(2), true},
        {L"Approved7 (StartupProviderWinTest)", {7, 0, 0, 0}, false},
        {L"ApprovedEmpty (StartupProviderWinTest)", {}, true},
    };
    // Declared outside the loop so that the values last until enumerate has run. A RunValue local
    // to the loop would delete its registry value at the end of its round.
    std::vector<RunValue> values;
    for (const auto& c : cases) {
        values.push_back(RunValue::text(HKEY_CURRENT_USER, c.name, REG_SZ, L"tool.exe"));
        ASSERT_TRUE(values.back().created());
        ASSERT_TRUE(writeApproval(HKEY_CURRENT_USER, c.name, c.approval));
    }
    const std::vector<StartupItem> items = provider_.enumerate();
    for (const auto& c : cases) {
        const StartupItem* item = findItem(items, std::string("HKCU") + kRunIdPrefix + utf8(c.name));
        ASSERT_NE(item, nullptr) << utf8(c.name);
        EXPECT_EQ(item->enabled, c.enabled) << utf8(c.name);
    }
}

TEST_F(StartupProviderWinTest, DisableAndEnableWriteTheApprovalValue) {
    RunValue updater = RunValue::text(HKEY_CURRENT_USER, kUpdater, REG_SZ, L"upd.exe");
    ASSERT_TRUE(updater.created());
    test::LogCapture capture(LogLevel::DEBUG);

    const ActionResult disabled = provider_.setEnabled(kUpdaterId, false);
    EXPECT_TRUE(disabled.success);
    EXPECT_FALSE(disabled.requiresElevation);
    EXPECT_EQ(disabled.message, std::string(kUpdaterUtf8) + " disabled");
    EXPECT_EQ(capture.entries(),
              std::vector<std::string>{std::string("INFO startup: ") + kUpdaterUtf8 + " disabled by user action"});
    // Reading the queue also empties it, so the later size of 1 belongs to the enable step alone.
    std::vector<ActionEvent> events = ActionEventQueue::instance().drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, 0);
    EXPECT_EQ(events[0].category, "startup");
    EXPECT_EQ(events[0].message, std::string(kUpdaterUtf8) + " disabled by user action");

    StoredApproval stored = readApproval(HKEY_CURRENT_USER, kUpdater);
    EXPECT_EQ(stored.type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(stored.bytes, approvalBytes(3));
    const StartupItem* item = nullptr;
    std::vector<StartupItem> items = provider_.enumerate();
    item = findItem(items, kUpdaterId);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->enabled);

    const ActionResult enabled = provider_.setEnabled(kUpdaterId, true);
    EXPECT_TRUE(enabled.success);
    EXPECT_EQ(enabled.message, std::string(kUpdaterUtf8) + " enabled");
    EXPECT_EQ(capture.count(std::string("INFO startup: ") + kUpdaterUtf8 + " enabled by user action"), 1u);
    EXPECT_EQ(ActionEventQueue::instance().drain().size(), 1u);
    stored = readApproval(HKEY_CURRENT_USER, kUpdater);
    // Enabling writes the value with state 2; it does not delete it to fall back on the default.
    EXPECT_EQ(stored.bytes, approvalBytes(2));
    items = provider_.enumerate();
    // The assignment above replaced the list, so the earlier pointer is no longer valid and the
    // item is looked up again.
    item = findItem(items, kUpdaterId);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->enabled);
    // The Run value itself is left as it was.
    EXPECT_EQ(item->command, "upd.exe");
}

TEST_F(StartupProviderWinTest, NonAsciiRunValueListsAndToggles) {
    const wchar_t name[] = L"\u00dcberpr\u00fcfung \u66f4\u65b0 (StartupProviderWinTest)";
    // Split after \x9c and \xbc because the letters that follow, "be" and "f", are hex digits and
    // would be read as part of the escapes.
    const std::string nameUtf8 = "\xc3\x9c" "berpr\xc3\xbc" "fung \xe6\x9b\xb4\xe6\x96\xb0 (StartupProviderWinTest)";
    RunValue value = RunValue::text(HKEY_CURRENT_USER, name, REG_SZ, L"C:\\Programme\\Pr\u00fcfer\\p.exe");
    ASSERT_TRUE(value.created());
    const std::string id = std::string("HKCU") + kRunIdPrefix + nameUtf8;

    std::vector<StartupItem> items = provider_.enumerate();
    const StartupItem* item = findItem(items, id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, nameUtf8);
    EXPECT_EQ(item->command, "C:\\Programme\\Pr\xc3\xbc" "fer\\p.exe");
    EXPECT_TRUE(item->enabled);

    const ActionResult disabled = provider_.setEnabled(id, false);
    EXPECT_TRUE(disabled.success);
    EXPECT_EQ(disabled.message, nameUtf8 + " disabled");
    // The toggle got the name as UTF-8 inside the id, while this reads with the original UTF-16
    // name. Finding the value shows that the conversion back hit the same name.
    EXPECT_EQ(readApproval(HKEY_CURRENT_USER, name).bytes, approvalBytes(3));
    items = provider_.enumerate();
    item = findItem(items, id);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->enabled);
}

TEST_F(StartupProviderWinTest, MachineRunValueUsesTheMachineHive) {
    const wchar_t name[] = L"Machine (StartupProviderWinTest)";
    RunValue value = RunValue::text(HKEY_LOCAL_MACHINE, name, REG_SZ, L"m.exe");
    // Writing to the machine hive normally takes administrator rights, so a refusal skips the test
    // instead of failing it.
    if (!value.created()) GTEST_SKIP() << "the machine Run key is not writable here";
    const std::string id = std::string("HKLM") + kRunIdPrefix + "Machine (StartupProviderWinTest)";

    const std::vector<StartupItem> items = provider_.enumerate();
    const StartupItem* item = findItem(items, id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->location, "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    EXPECT_EQ(item->command, "m.exe");

    const ActionResult disabled = provider_.setEnabled(id, false);
    EXPECT_TRUE(disabled.success) << disabled.message;
    // The approval value has to land in the hive that holds the Run value, here
    // HKEY_LOCAL_MACHINE.
    EXPECT_EQ(readApproval(HKEY_LOCAL_MACHINE, name).bytes, approvalBytes(3));
    // The user's approval list is not touched by a machine entry.
    EXPECT_EQ(readApproval(HKEY_CURRENT_USER, name).type, 0u);
}

TEST_F(StartupProviderWinTest, StartupFolderFilesAreListedAndCannotBeToggled) {
    const std::wstring userName = L"StartupProviderWinTest-\u00e4\u00f6.lnk";
    const std::wstring allName = L"StartupProviderWinTest-all.txt";
    FolderFile userFile(userStartupFolder(), userName, 1234);
    FolderFile allFile(allUsersStartupFolder(), allName, 10);
    // Built after userFile and so destroyed before it. Its subfolder is gone by the time userFile
    // removes a startup folder it may have created.
    FolderFile nested(userStartupFolder() + L"\\StartupProviderWinTest-dir", L"inner.txt", 1);
    RunValue run = RunValue::text(HKEY_CURRENT_USER, kUpdater, REG_SZ, L"upd.exe");
    ASSERT_TRUE(userFile.created() && allFile.created() && nested.created() && run.created());

    const std::vector<StartupItem> items = provider_.enumerate();
    const std::string userId = "StartupFolder:User\\" + utf8(userName);
    const std::string allId = "StartupFolder:AllUsers\\" + utf8(allName);
    const StartupItem* user = findItem(items, userId);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->name, utf8(userName));
    // For a file in a startup folder the command is its full path.
    EXPECT_EQ(user->command, utf8(userStartupFolder() + L"\\" + userName));
    EXPECT_EQ(user->location, "StartupFolder:User");
    EXPECT_TRUE(user->enabled);
    EXPECT_EQ(user->fileSize.status, MetricStatus::Available);
    EXPECT_EQ(user->fileSize.value, 1234u);

    const StartupItem* all = findItem(items, allId);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->location, "StartupFolder:AllUsers");
    EXPECT_EQ(all->fileSize.value, 10u);

    // Folders inside a startup folder are not items, and their files are not looked at.
    EXPECT_LT(positionOf(items, "StartupFolder:User\\StartupProviderWinTest-dir"), 0);
    EXPECT_LT(positionOf(items, "StartupFolder:User\\inner.txt"), 0);

    // Run keys first, then the user's folder, then the all-users folder.
    EXPECT_LT(positionOf(items, kUpdaterId), positionOf(items, userId));
    EXPECT_LT(positionOf(items, userId), positionOf(items, allId));

    test::LogCapture capture(LogLevel::DEBUG);
    const ActionResult toggle = provider_.setEnabled(userId, false);
    EXPECT_FALSE(toggle.success);
    // Elevation would not help: folder items have no approval value to write here, so the refusal
    // comes with a message of its own and leaves no log line or event.
    EXPECT_FALSE(toggle.requiresElevation);
    EXPECT_EQ(toggle.message, "This startup item cannot be toggled (not a Run-key entry)");
    EXPECT_TRUE(capture.entries().empty());
    EXPECT_TRUE(ActionEventQueue::instance().drain().empty());
}

}  // namespace
}  // namespace vtl::win
