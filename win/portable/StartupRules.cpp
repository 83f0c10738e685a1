/*
 * Builds startup items and approval bytes, and takes item ids apart again. The id that
 * `runKeyItem` composes is what `parseToggleTarget` later splits into hive and value name, so the
 * two must agree on its format. No function here touches the registry or the disk.
 */
#include "win/portable/StartupRules.h"

#include "sampling/DecimalText.h"

namespace vtl::win {

namespace {
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::int32_t kErrorAccessDenied = 5;
}  // namespace

std::array<std::uint8_t, kApprovalValueBytes> approvalValue(bool enable) {
    std::array<std::uint8_t, kApprovalValueBytes> value{};
    value[0] = enable ? 2 : 3;
    return value;
}

bool approvalEnables(bool readSucceeded, const std::uint8_t* data, std::size_t sizeBytes) {
    // Size and pointer are tested before byte 0 is read, so a missing or empty value counts as
    // enabled.
    const bool disabled = readSucceeded && sizeBytes >= 1 && data != nullptr && (data[0] & 1u) != 0;
    return !disabled;
}

StartupItem runKeyItem(const std::string& hive, const std::string& valueName, const std::string& command) {
    StartupItem item;
    item.location = hive + "\\" + kRunKeyPath;
    item.id = item.location + "\\" + valueName;
    item.name = valueName;
    item.command = command;
    // Provisional: the approval value can still turn it off.
    item.enabled = true;
    item.fileSize = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    return item;
}

StartupItem startupFolderItem(const std::string& label, const std::string& folder, const std::string& fileName,
                              std::uint32_t sizeHigh, std::uint32_t sizeLow) {
    StartupItem item;
    item.id = label + "\\" + fileName;
    item.name = fileName;
    item.command = folder + "\\" + fileName;
    item.location = label;
    item.enabled = true;
    // Widened before the shift so the high half survives: high 1 and low 5 give 4,294,967,301
    // bytes.
    item.fileSize = MetricValue<std::uint64_t>::of((static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow);
    return item;
}

bool isStringValueType(std::uint32_t valueType) { return valueType == kRegSz || valueType == kRegExpandSz; }

ToggleTarget parseToggleTarget(const std::string& itemId) {
    static const std::string marker = "\\Run\\";
    ToggleTarget target;
    // The first match ends the key path, so a value name that itself contains the marker stays
    // whole.
    const std::size_t at = itemId.find(marker);
    if (at == std::string::npos) return target;
    target.isRunEntry = true;
    // The marker was found, so a backslash exists and the text before the first one is the hive.
    target.currentUser = itemId.substr(0, itemId.find('\\')) == kCurrentUserHive;
    target.valueName = itemId.substr(at + marker.size());
    return target;
}

ActionResult toggleWriteFailed(std::int32_t errorCode) {
    // The second field is true only for error 5, access denied.
    return {false, errorCode == kErrorAccessDenied,
            "Could not update startup state (error " + sampling::decimalSigned32(errorCode) + ")"};
}

}  // namespace vtl::win
