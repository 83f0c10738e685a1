#include "app/shell/PlatformServicesWin.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>

#include "app/shell/WindowsVersionName.h"
#include "ui/draw/d2d/WicPictureWin.h"
#include "win/TextConversion.h"

namespace vtl::win {

namespace {

// The DNS host name: the NetBIOS name stops at 15 characters.
std::string computerName() {
    wchar_t name[256] = {};
    DWORD size = 256;
    if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return {};
    return toUtf8(name, static_cast<int>(size));
}

// The version the system really runs: GetVersionEx answers whatever the
// manifest claims compatibility with.
std::string osVersionText() {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    auto rtlGetVersion = ntdll ? reinterpret_cast<RtlGetVersionFn>(
                                     reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                               : nullptr;
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    static_assert(sizeof(OSVERSIONINFOW) == 276);
    if (!rtlGetVersion || rtlGetVersion(&info) != 0) return {};
    return windowsVersionName(info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber);
}

// Explorer parses its own command line: the path goes in quotes so a comma
// or blank in it is not read as a separator, and as UTF-16 so no letter is
// lost to the code page.
// It runs on the action worker: the shell wants a single-threaded apartment
// on the thread that calls it.
bool revealFile(const std::string& utf8Path) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::wstring parameters = L"/select,\"" + toUtf16(utf8Path) + L"\"";
    HINSTANCE result = ShellExecuteW(nullptr, L"open", L"explorer.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL);
    if (SUCCEEDED(com)) CoUninitialize();
    return reinterpret_cast<INT_PTR>(result) > 32;
}

// As Unicode text with Windows' line ends, owned by the window that has the
// keyboard (the clipboard refuses data from no window).
bool copyText(const std::u16string& text) {
    std::wstring lines;
    for (const char16_t unit : text) {
        if (unit == u'\n') lines += L'\r';
        lines += static_cast<wchar_t>(unit);
    }
    if (!OpenClipboard(GetActiveWindow())) return false;
    bool copied = false;
    const std::size_t bytes = (lines.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = EmptyClipboard() ? GlobalAlloc(GMEM_MOVEABLE, bytes) : nullptr) {
        std::memcpy(GlobalLock(memory), lines.c_str(), bytes);
        GlobalUnlock(memory);
        copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!copied) GlobalFree(memory);
    }
    CloseClipboard();
    return copied;
}

// The user's Documents wherever the user moved it (OneDrive, another
// drive). VTL_DOCUMENTS_DIR stands in for it.
std::string documentsFolder() {
    if (const wchar_t* standIn = _wgetenv(L"VTL_DOCUMENTS_DIR"); standIn && *standIn) return toUtf8(standIn);
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &path))) folder = toUtf8(path);
    CoTaskMemFree(path);
    return folder;
}

}  // namespace

PlatformServices windowsPlatformServices() {
    // Alerts reach the desktop once the window has its notification-area icon.
    return {.computerName = computerName,
            .osVersionText = osVersionText,
            .uptimeMs = [] { return static_cast<std::uint64_t>(GetTickCount64()); },
            .revealFile = revealFile,
            .fileManagerName = "Explorer",
            .copyText = copyText,
            .notify = {},
            .documentsFolder = documentsFolder,
            .encodePng = encodePngWithWic};
}

}  // namespace vtl::win
