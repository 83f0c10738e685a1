// Sends the Vantrel window one event of its notification-area icon, as
// Explorer would: "balloon-click" (the user clicked an alert's balloon) or
// "select" (a left click on the icon). Wine's notification area shows
// balloons but does not report clicks on them, so the window's tests send
// the event themselves. Exits 0 once the window took it, 1 when there is no
// window or the event is unknown.

#include <windows.h>

#include <shellapi.h>

#include <cwchar>

#include "app/shell/TrayShellWin.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 1;
    UINT event = 0;
    if (std::wcscmp(argv[1], L"balloon-click") == 0) event = NIN_BALLOONUSERCLICK;
    if (std::wcscmp(argv[1], L"select") == 0) event = NIN_SELECT;
    HWND window = FindWindowW(L"VantrelWnd", nullptr);
    if (event == 0 || !window) return 1;
    // The icon's identifier is 1, and version 4 puts the event in the low word.
    DWORD_PTR result = 0;
    const LRESULT sent = SendMessageTimeoutW(window, vtl::win::kTrayCallbackMessage, 0, MAKELPARAM(event, 1),
                                             SMTO_ABORTIFHUNG, 10'000, &result);
    return sent != 0 ? 0 : 1;
}
