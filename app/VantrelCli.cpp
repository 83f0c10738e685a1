// vantrel-cli on Windows: the console front end with the Windows providers.
// Ctrl+C (or the console closing) asks the program to stop, after which the
// collector is stopped and joined before exit (app/cli/ConsoleMain).

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/ConsoleMain.h"
#include "app/service/ServiceCommandsWin.h"
#include "win/TextConversion.h"
#include "win/WindowsProviders.h"

namespace {

std::atomic<bool> stopRequested{false};

BOOL WINAPI onConsoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            stopRequested = true;
            return TRUE;
        case CTRL_CLOSE_EVENT:
            // Windows ends the process as soon as a handler returns from a
            // close event, which would cut the collector off mid-pass and
            // lose the exit code. Staying here lets main stop the collector
            // and exit with its own code; that exit ends this thread too.
            stopRequested = true;
            Sleep(INFINITE);
            return TRUE;
        default: return FALSE;
    }
}

// The arguments as UTF-8, whatever the console's code page.
std::vector<std::string> utf8Arguments() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(vtl::win::toUtf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

}  // namespace

int main() {
    SetConsoleOutputCP(CP_UTF8);
    const vtl::cli::ConsolePlatform windows{
        &vtl::win::createWindowsProviders,
        [] { SetConsoleCtrlHandler(onConsoleControl, TRUE); },
        [] { return stopRequested.load(); },
        {},
        &vtl::win::runServiceCommandWin,
        GetCurrentProcessId(),
    };
    return vtl::cli::runConsoleProgram(utf8Arguments(), windows, std::cout, std::cerr);
}
