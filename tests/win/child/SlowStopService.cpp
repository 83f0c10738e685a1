// A Windows service for the tests: it runs until asked to stop and then takes
// three seconds to do so (or the milliseconds its first argument gives),
// reporting "stop pending" all the while, as a service that flushes its work
// would. Install it with `sc create NAME binPath= "PATH [MS]"`; it runs under
// any service name.
#include <windows.h>

#include <cstdlib>

namespace {

DWORD stopTakesMs = 3000;

SERVICE_STATUS_HANDLE statusHandle = nullptr;
HANDLE stopRequested = nullptr;

void report(DWORD state, DWORD waitHintMs = 0) {
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    status.dwWaitHint = waitHintMs;
    SetServiceStatus(statusHandle, &status);
}

DWORD WINAPI control(DWORD code, DWORD, void*, void*) {
    if (code != SERVICE_CONTROL_STOP) return code == SERVICE_CONTROL_INTERROGATE ? NO_ERROR : ERROR_CALL_NOT_IMPLEMENTED;
    report(SERVICE_STOP_PENDING, stopTakesMs + 1000);
    SetEvent(stopRequested);
    return NO_ERROR;
}

void WINAPI serviceMain(DWORD, wchar_t** arguments) {
    stopRequested = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    statusHandle = RegisterServiceCtrlHandlerExW(arguments[0], control, nullptr);
    if (statusHandle == nullptr) return;
    report(SERVICE_RUNNING);
    WaitForSingleObject(stopRequested, INFINITE);
    Sleep(stopTakesMs);
    report(SERVICE_STOPPED);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) stopTakesMs = static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10));
    wchar_t name[] = L"";  // ignored for a service of its own process
    const SERVICE_TABLE_ENTRYW table[] = {{name, serviceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
