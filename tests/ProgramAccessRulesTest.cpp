/*
 * Checks which accounts are reported as able to change a program file or folder, given its owner
 * and access list. Each case describes one object; unsafeGrants picks the accounts and their
 * rights, rightsText puts the rights into words, and the resulting lines are compared with the
 * expected ones, order included. Administrators, the system and the installer account are not
 * reported, whatever they hold.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli/ProgramAccessRules.h"

namespace vtl::cli {
namespace {

constexpr const char* kAdministrators = "S-1-5-32-544";
constexpr const char* kSystem = "S-1-5-18";
constexpr const char* kTrustedInstaller = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
constexpr const char* kUsers = "S-1-5-32-545";
constexpr const char* kAuthenticatedUsers = "S-1-5-11";
constexpr const char* kEveryone = "S-1-1-0";
constexpr const char* kCreatorOwner = "S-1-3-0";
constexpr const char* kOwnerRights = "S-1-3-4";
constexpr const char* kAnn = "S-1-5-21-1004336348-1177238915-682003330-1001";
constexpr const char* kAppPackages = "S-1-15-2-1";

// Masks as Explorer's permission names set them.
constexpr std::uint32_t kFullControl = 0x001F01FF;
// Lacks 0x40, 0x40000 and 0x80000 of full control, so it reads "write, append, delete" without
// deleting what the folder holds, changing permissions or taking over.
constexpr std::uint32_t kModify = 0x001301BF;
constexpr std::uint32_t kReadExecute = 0x001200A9;
// The generic bits lie outside the specific ones in full control, so they have to be translated
// before the rights can be named: generic write alone must read "write, append".
constexpr std::uint32_t kGenericAll = 0x10000000;
constexpr std::uint32_t kGenericWrite = 0x40000000;
constexpr std::uint32_t kWriteData = 0x2;
constexpr std::uint32_t kWriteDac = 0x40000;
constexpr std::uint32_t kAttributesAndEas = 0x100 | 0x10;

// "sid: rights" per account found, in order.
std::vector<std::string> found(const ObjectAccess& access) {
    // An object with nothing to report gives an empty list, which is what the cases with `{}`
    // expect.
    std::vector<std::string> lines;
    for (const UnsafeGrant& grant : unsafeGrants(access)) lines.push_back(grant.sid + ": " + rightsText(grant.rights));
    return lines;
}

// Entries that only later files inherit are skipped, and several entries of one account merge into
// one line: 0x2 and 0x40000 give "write, change its permissions". A user who owns the object may
// change its permissions without any entry, unless an owner rights entry is present; that entry
// then decides what the owner gets. Without an access list, everyone holds every right.
TEST(ProgramAccessRulesTest, WhoMayChangeTheProgramTable) {
    const std::string everything =
        "write, append, delete, delete what it holds, change its permissions, take it over";
    const struct {
        const char* what;
        // Holds the owner, whether there is an access list at all, and its entries; the flag that
        // ends an entry marks it as applying only to what is created later. An empty list with
        // `true` would therefore differ from the `false` of the last case.
        ObjectAccess access;
        std::vector<std::string> unsafe;
    } cases[] = {
        {"Program Files as Windows ships it",
         {kTrustedInstaller,
          true,
          {{kTrustedInstaller, kFullControl, false},
           {kSystem, kModify, false},
           {kSystem, kGenericAll, true},
           {kAdministrators, kModify, false},
           {kAdministrators, kGenericAll, true},
           {kUsers, kReadExecute, false},
           {kCreatorOwner, kGenericAll, true},
           {kAppPackages, kReadExecute, false}}},
         {}},
        {"a folder made under C:\\ by an administrator",
         {kAdministrators,
          true,
          {{kAdministrators, kFullControl, false},
           {kSystem, kFullControl, false},
           {kUsers, kReadExecute, false},
           {kAuthenticatedUsers, kModify, false},
           {kAuthenticatedUsers, kGenericWrite | 0x10000, true}}},
         {std::string(kAuthenticatedUsers) + ": write, append, delete"}},
        {"a folder everyone may add files to",
         {kAdministrators, true, {{kAdministrators, kFullControl, false}, {kEveryone, kWriteData | kReadExecute, false}}},
         {std::string(kEveryone) + ": write"}},
        {"generic write", {kSystem, true, {{kUsers, kGenericWrite, false}}}, {std::string(kUsers) + ": write, append"}},
        {"generic all", {kSystem, true, {{kUsers, kGenericAll, false}}}, {std::string(kUsers) + ": " + everything}},
        {"what only files created later inherit", {kSystem, true, {{kUsers, kGenericAll, true}}}, {}},
        {"creator owner in an entry that applies matches no one",
         {kSystem, true, {{kCreatorOwner, kFullControl, false}}},
         {}},
        {"attributes and extended attributes only", {kSystem, true, {{kUsers, kAttributesAndEas | kReadExecute, false}}},
         {}},
        {"two entries of one account", {kSystem, true, {{kUsers, kWriteData, false}, {kUsers, kWriteDac, false}}},
         {std::string(kUsers) + ": write, change its permissions"}},
        {"owned by a user, who may change the permissions",
         {kAnn, true, {{kAdministrators, kFullControl, false}, {kUsers, kReadExecute, false}}},
         {std::string(kAnn) + ": change its permissions"}},
        {"owned by a user whose owner rights are reading",
         {kAnn, true, {{kAdministrators, kFullControl, false}, {kOwnerRights, kReadExecute, false}}},
         {}},
        {"owned by a user whose owner rights are everything",
         {kAnn, true, {{kOwnerRights, kFullControl, false}}},
         {std::string(kAnn) + ": " + everything}},
        {"owner rights of an administrators' file", {kAdministrators, true, {{kOwnerRights, kFullControl, false}}}, {}},
        {"a user's own entry and ownership", {kAnn, true, {{kAnn, kWriteData, false}}},
         {std::string(kAnn) + ": write, change its permissions"}},
        {"no access list at all", {kAdministrators, false, {}}, {std::string(kEveryone) + ": " + everything}},
    };
    for (const auto& c : cases) EXPECT_EQ(found(c.access), c.unsafe) << c.what;
}

}  // namespace
}  // namespace vtl::cli
