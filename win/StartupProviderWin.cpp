/*
 * Lists the programs started at sign-in and switches Run entries on or off. Enumeration fills one
 * list in a fixed order: Run values of the user hive, those of the machine hive, then the files of
 * the two startup folders; a source that cannot be opened adds nothing and does not stop the next.
 * Each Run entry takes its enabled flag from the approval value of the same name in the same hive.
 * setEnabled writes that approval value and leaves the Run entry itself in place, so a later
 * enumeration reads back what was written.
 */
#include "win/StartupProviderWin.h"

#include <windows.h>

#include <cstdint>
#include <utility>

#include "core/ActionEventQueue.h"
#include "core/Logger.h"
#include "sampling/StartupToggle.h"
#include "win/TextConversion.h"
#include "win/portable/StartupRules.h"

namespace vtl::win {

namespace {

// Closes a registry key when it leaves scope.
class RegKey {
public:
    RegKey() = default;
    ~RegKey() {
        if (key_ != nullptr) RegCloseKey(key_);
    }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    // For calls that store a handle through a pointer. Use it once per object: a second open would
    // overwrite the first handle, which would then never be closed.
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// Without an approval key nothing has been switched off, so the entry counts as enabled. Otherwise
// the value's bytes go to approvalEnables, along with whether they could be read.
bool entryEnabled(HKEY hive, const wchar_t* valueName) {
    RegKey approval;
    if (RegOpenKeyExW(hive, toUtf16(kApprovalKeyPath).c_str(), 0, KEY_READ, approval.out()) != ERROR_SUCCESS) {
        return true;
    }
    std::uint8_t data[16]{};
    DWORD size = sizeof(data);
    // A value longer than 16 bytes makes this fail with ERROR_MORE_DATA, so it is passed on as not
    // read.
    const bool read = RegQueryValueExW(approval.get(), valueName, nullptr, nullptr, data, &size) == ERROR_SUCCESS;
    return approvalEnables(read, data, size);
}

void appendRunEntries(HKEY hive, const char* hiveText, std::vector<StartupItem>& items) {
    RegKey run;
    if (RegOpenKeyExW(hive, toUtf16(kRunKeyPath).c_str(), 0, KEY_READ, run.out()) != ERROR_SUCCESS) return;
    DWORD valueCount = 0;
    DWORD longestName = 0;
    if (RegQueryInfoKeyW(run.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &valueCount, &longestName,
                         nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        return;
    }
    // The reported longest name leaves out the terminator: for 8 characters the buffer needs 9
    // units.
    std::wstring name(longestName + 1, L'\0');
    for (DWORD index = 0; index < valueCount; ++index) {
        // Reset on each pass, because the call replaces the capacity with the length of the name
        // it wrote.
        DWORD nameLength = longestName + 1;
        if (RegEnumValueW(run.get(), index, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS ||
            nameLength == 0) {
            // Skips only this value; an empty name is the key's default value, not a named entry.
            continue;
        }
        DWORD type = 0;
        DWORD size = 0;
        // Asks for the size alone; the data is read by the second call below.
        if (RegQueryValueExW(run.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) continue;
        // Whole UTF-16 units, one more so that an odd byte count still fits.
        std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(run.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
            ERROR_SUCCESS) {
            continue;
        }
        // The registry does not guarantee a terminator or even a text type, so the usable length
        // is worked out from type and byte size.
        const std::size_t units = commandUnits(type, data.data(), size);
        StartupItem item = runKeyItem(hiveText, toUtf8(name.c_str(), static_cast<int>(nameLength)),
                                      units > 0 ? toUtf8(data.data(), static_cast<int>(units)) : std::string());
        item.enabled = entryEnabled(hive, name.c_str());
        items.push_back(std::move(item));
    }
}

// The folder named by an environment variable plus a fixed tail; empty when
// the variable is not set.
std::wstring folderFromEnvironment(const wchar_t* variable, const char* suffix) {
    const DWORD needed = GetEnvironmentVariableW(variable, nullptr, 0);
    if (needed == 0) return {};
    std::wstring value(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(variable, value.data(), needed);
    // On success the length excludes the terminator, so it is below needed: 30 characters give
    // needed 31, then length 30. An equal or larger result means the variable grew between the two
    // calls.
    if (length == 0 || length >= needed) return {};
    value.resize(length);
    return value + toUtf16(suffix);
}

void appendFolderEntries(const wchar_t* variable, const char* suffix, const char* label,
                         std::vector<StartupItem>& items) {
    const std::wstring folder = folderFromEnvironment(variable, suffix);
    if (folder.empty()) return;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    const std::string folderText = toUtf8(folder);
    do {
        // Also drops the "." and ".." entries. In a do-while loop, continue still evaluates the
        // condition, so the search moves on to the next file.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        items.push_back(
            startupFolderItem(label, folderText, toUtf8(found.cFileName), found.nFileSizeHigh, found.nFileSizeLow));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

std::vector<StartupItem> StartupProviderWin::enumerate() {
    std::vector<StartupItem> items;
    appendRunEntries(HKEY_CURRENT_USER, kCurrentUserHive, items);
    appendRunEntries(HKEY_LOCAL_MACHINE, kLocalMachineHive, items);
    appendFolderEntries(L"APPDATA", kUserStartupSuffix, kUserStartupLabel, items);
    appendFolderEntries(L"ProgramData", kAllUsersStartupSuffix, kAllUsersStartupLabel, items);
    return items;
}

// Only Run entries can be switched; other ids are turned away before the registry is touched. The
// log line and the event are issued only once the value has been written.
ActionResult StartupProviderWin::setEnabled(const std::string& itemId, bool enable) {
    const ToggleTarget target = parseToggleTarget(itemId);
    if (!target.isRunEntry) return sampling::toggleNotRunEntry();

    RegKey approval;
    // Creates the approval key if it does not exist yet, and asks for no more than the right to
    // set values.
    if (RegCreateKeyExW(target.currentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE,
                        toUtf16(kApprovalKeyPath).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                        nullptr, approval.out(), nullptr) != ERROR_SUCCESS) {
        return sampling::toggleKeyRefused();
    }
    const auto value = approvalValue(enable);
    const LONG written = RegSetValueExW(approval.get(), toUtf16(target.valueName).c_str(), 0, REG_BINARY,
                                        value.data(), static_cast<DWORD>(value.size()));
    if (written != ERROR_SUCCESS) return toggleWriteFailed(static_cast<std::int32_t>(written));

    const std::string text = sampling::toggleText(target.valueName, enable);
    Logger::instance().log(LogLevel::INFO, "startup", text + " by user action");
    ActionEventQueue::instance().push({0, "startup", text + " by user action"});
    return {true, false, text};
}

}  // namespace vtl::win
