#include "app/cli/ProgramAccessRules.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vtl::cli {
namespace {

// Access mask bits (winnt.h). On a folder, write data adds a file and
// append data adds a folder.
constexpr std::uint32_t kWriteData = 0x0000'0002;
constexpr std::uint32_t kAppendData = 0x0000'0004;
constexpr std::uint32_t kDeleteChild = 0x0000'0040;
constexpr std::uint32_t kDelete = 0x0001'0000;
constexpr std::uint32_t kReadControl = 0x0002'0000;
constexpr std::uint32_t kWriteDac = 0x0004'0000;
constexpr std::uint32_t kWriteOwner = 0x0008'0000;
constexpr std::uint32_t kGenericAll = 0x1000'0000;
constexpr std::uint32_t kGenericWrite = 0x4000'0000;
// Writing attributes or extended attributes changes neither the code nor
// who may change it, so those rights are left out.
constexpr std::uint32_t kChangingRights = kWriteData | kAppendData | kDeleteChild | kDelete | kWriteDac | kWriteOwner;

constexpr std::string_view kWorld = "S-1-1-0";
constexpr std::string_view kOwnerRights = "S-1-3-4";
// Placeholders that become the creator's identity in what inherits them;
// in an entry that applies they match no one.
constexpr std::array<std::string_view, 2> kCreatorPlaceholders{"S-1-3-0", "S-1-3-1"};
constexpr std::array<std::string_view, 3> kTrusted{
    "S-1-5-32-544",  // BUILTIN\Administrators
    "S-1-5-18",      // NT AUTHORITY\SYSTEM
    "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",  // NT SERVICE\TrustedInstaller
};

bool isOneOf(const std::string& sid, const auto& list) { return std::find(list.begin(), list.end(), sid) != list.end(); }

// Generic rights as a file maps them: all is everything, write is write
// and append (with attributes, which do not count).
std::uint32_t changingRights(std::uint32_t mask) {
    if (mask & kGenericAll) mask |= kChangingRights;
    if (mask & kGenericWrite) mask |= kWriteData | kAppendData;
    return mask & kChangingRights;
}

void add(std::vector<UnsafeGrant>& found, const std::string& sid, std::uint32_t rights) {
    if (rights == 0) return;
    const auto same = std::find_if(found.begin(), found.end(), [&](const UnsafeGrant& g) { return g.sid == sid; });
    if (same != found.end()) {
        same->rights |= rights;
    } else {
        found.push_back({sid, rights});
    }
}

}  // namespace

std::vector<UnsafeGrant> unsafeGrants(const ObjectAccess& access) {
    std::vector<UnsafeGrant> found;
    if (!access.hasAccessList) {
        add(found, std::string(kWorld), kChangingRights);
        return found;
    }
    bool ownerRightsListed = false;
    std::uint32_t ownerRights = 0;
    for (const AccessGrant& grant : access.allowed) {
        if (grant.inheritOnly || isOneOf(grant.sid, kCreatorPlaceholders)) continue;
        if (grant.sid == kOwnerRights) {
            ownerRightsListed = true;
            ownerRights |= grant.mask;
        } else if (!isOneOf(grant.sid, kTrusted)) {
            add(found, grant.sid, changingRights(grant.mask));
        }
    }
    if (!isOneOf(access.ownerSid, kTrusted)) {
        add(found, access.ownerSid, changingRights(ownerRightsListed ? ownerRights : kReadControl | kWriteDac));
    }
    return found;
}

std::string rightsText(std::uint32_t rights) {
    static constexpr std::pair<std::uint32_t, const char*> kNames[] = {
        {kWriteData, "write"},
        {kAppendData, "append"},
        {kDelete, "delete"},
        {kDeleteChild, "delete what it holds"},
        {kWriteDac, "change its permissions"},
        {kWriteOwner, "take it over"},
    };
    std::string text;
    for (const auto& [bit, name] : kNames) {
        if (!(changingRights(rights) & bit)) continue;
        text += (text.empty() ? "" : ", ") + std::string(name);
    }
    return text;
}

}  // namespace vtl::cli
