/*
 * Reads and changes the owner and access list of files through the Windows security API,
 * converting UTF-8 paths and textual SIDs on the way in and out. One pair of functions reads,
 * turning an access list into plain records and a SID into a name. The other pair writes:
 * keepForAdministrators replaces owner and list whole, while letAccountWrite edits the list that
 * is there. Owner and list pointers point into a descriptor held by LocalMemory, so the descriptor
 * must outlive their use.
 */
#include "app/service/FileAccessWin.h"

#include <aclapi.h>
#include <sddl.h>

#include "win/TextConversion.h"

namespace vtl::win {
namespace {

// Frees what the security calls allocate with LocalAlloc.
template <typename T>
class LocalMemory {
public:
    LocalMemory() = default;
    // LocalFree accepts null, so nothing needs testing when the call that should have filled this
    // failed.
    ~LocalMemory() { LocalFree(pointer_); }
    LocalMemory(const LocalMemory&) = delete;
    LocalMemory& operator=(const LocalMemory&) = delete;
    T* get() const { return pointer_; }
    // Lets an API call store its allocation here. A pointer already held is not freed first, so
    // use it for one call per object.
    T** out() { return &pointer_; }

private:
    T* pointer_ = nullptr;
};

// Gives empty text when the SID cannot be converted; readObjectAccess still records such an entry,
// with its mask.
std::string sidText(PSID sid) {
    LocalMemory<wchar_t> text;
    if (!ConvertSidToStringSidW(sid, text.out())) return {};
    return toUtf8(text.get());
}

}  // namespace

std::optional<cli::ObjectAccess> readObjectAccess(const std::string& path, DWORD& error) {
    PSID owner = nullptr;
    PACL dacl = nullptr;
    LocalMemory<void> descriptor;
    error = GetNamedSecurityInfoW(toUtf16(path).c_str(), SE_FILE_OBJECT,
                                  OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl,
                                  nullptr, descriptor.out());
    if (error != ERROR_SUCCESS) return std::nullopt;
    cli::ObjectAccess access;
    access.ownerSid = owner != nullptr ? sidText(owner) : "";
    // A missing list and an empty one are opposites: Windows grants everyone full access without a
    // list and grants nothing through an empty one. Both leave `allowed` empty, so this flag tells
    // them apart.
    access.hasAccessList = dacl != nullptr;
    for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry)) continue;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        // A conditional (callback) entry may grant as much as a plain one;
        // both keep the mask and the identifier at the same place.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_ALLOWED_CALLBACK_ACE_TYPE) continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        // The SID begins at SidStart and runs on past the struct, hence its address. An
        // inherit-only entry is kept but flagged, since it applies to what a folder holds and not
        // to the folder itself.
        access.allowed.push_back({sidText(&allowed->SidStart), allowed->Mask,
                                  (header->AceFlags & INHERIT_ONLY_ACE) != 0});
    }
    return access;
}

std::string accountName(const std::string& sid) {
    LocalMemory<void> binary;
    if (!ConvertStringSidToSidW(toUtf16(sid).c_str(), binary.out())) return sid;
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameLength = 256;
    DWORD domainLength = 256;
    SID_NAME_USE use{};
    // An account that is unknown, or whose name or domain does not fit its buffer, falls back to
    // the SID text.
    if (!LookupAccountSidW(nullptr, binary.get(), name, &nameLength, domain, &domainLength, &use)) return sid;
    return domainLength == 0 ? toUtf8(name) : toUtf8(domain) + "\\" + toUtf8(name);
}

DWORD keepForAdministrators(const std::string& path, bool isFolder) {
    // Full control for SYSTEM and Administrators, read and run for Users;
    // "P" protects the list from what the parent would pass down.
    const wchar_t* descriptorText = isFolder ? L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)"
                                             : L"O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;BU)";
    LocalMemory<void> descriptor;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptorText, SDDL_REVISION_1, descriptor.out(),
                                                              nullptr)) {
        return GetLastError();
    }
    PSID owner = nullptr;
    PACL dacl = nullptr;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    GetSecurityDescriptorOwner(descriptor.get(), &owner, &defaulted);
    GetSecurityDescriptorDacl(descriptor.get(), &present, &dacl, &defaulted);
    std::wstring widePath = toUtf16(path);
    // The call receives the bare list without the descriptor's control flags, so the protection
    // has to be requested again by flag; otherwise the parent's inheritable entries would be
    // merged in.
    return SetNamedSecurityInfoW(widePath.data(), SE_FILE_OBJECT,
                                 OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                     PROTECTED_DACL_SECURITY_INFORMATION,
                                 owner, nullptr, dacl, nullptr);
}

DWORD letAccountWrite(const std::string& path, const std::string& sid) {
    std::wstring widePath = toUtf16(path);
    // OPEN_ALWAYS creates a missing file and keeps the content of an existing one. Only its
    // existence matters here, so the handle is closed at once; if a later step fails, a new file
    // stays behind.
    const HANDLE file = CreateFileW(widePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(file);

    LocalMemory<void> account;
    if (!ConvertStringSidToSidW(toUtf16(sid).c_str(), account.out())) return GetLastError();
    BYTE localServiceSid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof localServiceSid;
    if (!CreateWellKnownSid(WinLocalServiceSid, nullptr, localServiceSid, &sidSize)) return GetLastError();
    PACL currentAcl = nullptr;
    LocalMemory<void> descriptor;
    if (const DWORD error = GetNamedSecurityInfoW(widePath.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                                  nullptr, &currentAcl, nullptr, descriptor.out());
        error != ERROR_SUCCESS) {
        return error;
    }
    // Both changes are merged into the current list: the revoke drops what local service was
    // allowed, the grant adds to what the account already has, and entries of other accounts stay.
    EXPLICIT_ACCESS_W changes[2]{};
    changes[0].grfAccessMode = REVOKE_ACCESS;
    changes[0].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    changes[0].Trustee.ptstrName = reinterpret_cast<LPWSTR>(localServiceSid);
    changes[1].grfAccessPermissions = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
    changes[1].grfAccessMode = GRANT_ACCESS;
    changes[1].grfInheritance = NO_INHERITANCE;
    changes[1].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    changes[1].Trustee.ptstrName = static_cast<LPWSTR>(account.get());
    // SetEntriesInAclW builds a separate list, so the file keeps its old permissions until the
    // final call succeeds.
    LocalMemory<ACL> changedAcl;
    if (const DWORD error = SetEntriesInAclW(2, changes, currentAcl, changedAcl.out()); error != ERROR_SUCCESS) {
        return error;
    }
    return SetNamedSecurityInfoW(widePath.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                 changedAcl.get(), nullptr);
}

}  // namespace vtl::win
