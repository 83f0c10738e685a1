// Minimises Vantrel's window as its title bar's button would, or restores
// it with "--restore": the virtual displays of the tests and benchmarks run
// no window manager to ask. Exits with 1 when no such window is open.
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
    HWND window = FindWindowW(L"VantrelWnd", nullptr);
    if (!window) return 1;
    const bool restore = argc > 1 && std::strcmp(argv[1], "--restore") == 0;
    ShowWindow(window, restore ? SW_RESTORE : SW_MINIMIZE);
    return 0;
}
