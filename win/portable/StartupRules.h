#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ActionResult.h"
#include "core/TelemetryRecords.h"

// The startup list's naming and approval rules, kept apart from the registry
// and file calls so that they read the same on every platform: the id and
// location texts, how an approval value reads and is written, and which ids
// name a toggleable Run-key entry.

namespace vtl::win {

inline constexpr const char* kRunKeyPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kApprovalKeyPath =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
inline constexpr const char* kCurrentUserHive = "HKCU";
inline constexpr const char* kLocalMachineHive = "HKLM";
// Appended to the "APPDATA" and "ProgramData" folders.
inline constexpr const char* kUserStartupSuffix = "\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";
inline constexpr const char* kAllUsersStartupSuffix = "\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp";
inline constexpr const char* kUserStartupLabel = "StartupFolder:User";
inline constexpr const char* kAllUsersStartupLabel = "StartupFolder:AllUsers";

// The approval value as the shell writes it: byte 0 is 2 (enabled) or 3
// (disabled), the rest zero.
inline constexpr std::size_t kApprovalValueBytes = 12;
std::array<std::uint8_t, kApprovalValueBytes> approvalValue(bool enable);

// Whether an approval read leaves the entry enabled: only a successful read of
// at least one byte with an odd byte 0 disables it.
bool approvalEnables(bool readSucceeded, const std::uint8_t* data, std::size_t sizeBytes);

// A Run-key entry of hive "HKCU" or "HKLM", before its approval is known.
StartupItem runKeyItem(const std::string& hive, const std::string& valueName, const std::string& command);

// A startup-folder file: always enabled, with its size.
StartupItem startupFolderItem(const std::string& label, const std::string& folder, const std::string& fileName,
                              std::uint32_t sizeHigh, std::uint32_t sizeLow);

// REG_SZ (1) and REG_EXPAND_SZ (2): the value types whose data is a command.
bool isStringValueType(std::uint32_t valueType);

// How many UTF-16 units of registry data make the command: for a string type
// the units before the first NUL within the data, otherwise none. Environment
// references stay as written.
template <typename Unit>
std::size_t commandUnits(std::uint32_t valueType, const Unit* units, std::size_t sizeBytes) {
    static_assert(sizeof(Unit) == 2, "registry strings are UTF-16");
    if (!isStringValueType(valueType) || units == nullptr) return 0;
    const std::size_t count = sizeBytes / sizeof(Unit);
    std::size_t length = 0;
    while (length < count && units[length] != 0) ++length;
    return length;
}

// What a toggle request names: the hive and the Run value, or nothing when the
// id is not a Run-key entry's.
struct ToggleTarget {
    bool isRunEntry = false;
    bool currentUser = false;  // HKCU only when the hive text is exactly "HKCU"
    std::string valueName;
};
ToggleTarget parseToggleTarget(const std::string& itemId);

// A toggle whose registry write failed with this error code.
ActionResult toggleWriteFailed(std::int32_t errorCode);

}  // namespace vtl::win
