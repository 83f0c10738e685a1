// Threads: the service manager calls serviceMain on a thread of its own and
// the control handler on the dispatcher thread (the process's main thread,
// inside StartServiceCtrlDispatcher). The status block below is what both
// touch; its mutex guards the status record and its checkpoint, the stop
// flag is atomic.

#include "app/service/ServiceCommandsWin.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "app/cli/ConsoleMain.h"
#include "app/cli/RotatingLogFile.h"
#include "app/cli/ServiceDefinition.h"
#include "app/service/ServiceInstallWin.h"
#include "app/service/ServiceWinSupport.h"
#include "core/Logger.h"
#include "win/TextConversion.h"
#include "win/WindowsProviders.h"

namespace vtl::win {
namespace {

constexpr DWORD kStartWaitHintMs = 30'000;
constexpr DWORD kStopWaitHintMs = 5'000;
constexpr auto kUninstallStopWait = std::chrono::seconds(10);

void logService(LogLevel level, const std::string& message) { Logger::instance().log(level, "service", message); }

bool waitUntilStopped(SC_HANDLE service) {
    const auto deadline = std::chrono::steady_clock::now() + kUninstallStopWait;
    SERVICE_STATUS status{};
    while (QueryServiceStatus(service, &status) && status.dwCurrentState != SERVICE_STOPPED) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

int uninstall(std::ostream& out, std::ostream& err) {
    const ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return failed(err, "cannot open the service manager");
    const ServiceHandle service(
        OpenServiceW(manager.get(), serviceNameWide().c_str(), SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE));
    if (!service) {
        switch (GetLastError()) {
            case ERROR_SERVICE_DOES_NOT_EXIST:
                err << "vantrel-cli: the service " << cli::kServiceName << " is not installed\n";
                return 1;
            case ERROR_ACCESS_DENIED: return refusedWithoutElevation(err, "removing");
            default: return failed(err, "cannot open the service");
        }
    }
    SERVICE_STATUS status{};
    if (ControlService(service.get(), SERVICE_CONTROL_STOP, &status) && !waitUntilStopped(service.get())) {
        err << "vantrel-cli: warning: the service did not stop within 10 s; it is removed once it does\n";
    }
    if (!DeleteService(service.get())) return failed(err, "cannot remove the service");
    out << "Removed the service " << cli::kServiceName << "\n";
    return 0;
}

// The running service, shared by serviceMain and the control handler.
class ServiceStatus {
public:
    void attach(SERVICE_STATUS_HANDLE handle) { handle_ = handle; }

    void report(DWORD state, DWORD waitHintMs = 0, int exitCode = 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        status_.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
        status_.dwCurrentState = state;
        status_.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
        status_.dwWin32ExitCode = exitCode == 0 ? NO_ERROR : ERROR_SERVICE_SPECIFIC_ERROR;
        status_.dwServiceSpecificExitCode = static_cast<DWORD>(exitCode);
        status_.dwWaitHint = waitHintMs;
        const bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING;
        status_.dwCheckPoint = pending ? ++checkPoint_ : 0;
        SetServiceStatus(handle_, &status_);
    }

    std::atomic<bool> stopRequested{false};
    cli::CliOptions options;

private:
    std::mutex mutex_;
    SERVICE_STATUS_HANDLE handle_ = nullptr;
    SERVICE_STATUS status_{};
    DWORD checkPoint_ = 0;
};

ServiceStatus& runningService() {
    static ServiceStatus service;
    return service;
}

DWORD WINAPI onServiceControl(DWORD control, DWORD, LPVOID, LPVOID) {
    switch (control) {
        case SERVICE_CONTROL_STOP:
        case SERVICE_CONTROL_SHUTDOWN:
            // The serving loop sees the flag within its poll interval; the
            // collector and the server then stop in well under the hint.
            runningService().stopRequested = true;
            runningService().report(SERVICE_STOP_PENDING, kStopWaitHintMs);
            return NO_ERROR;
        case SERVICE_CONTROL_INTERROGATE: return NO_ERROR;
        default: return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

void WINAPI serviceMain(DWORD, LPWSTR*) {
    ServiceStatus& service = runningService();
    const SERVICE_STATUS_HANDLE handle =
        RegisterServiceCtrlHandlerExW(serviceNameWide().c_str(), onServiceControl, nullptr);
    if (handle == nullptr) return;
    service.attach(handle);
    service.report(SERVICE_START_PENDING, kStartWaitHintMs);

    // No console: the log goes to the file beside the program, and
    // vantrel.cfg is read there too (a service starts in the system folder).
    const std::string program = programPath();
    cli::RotatingLogFile log(cli::serviceLogPath(program), cli::kServiceLogBytes);
    Logger::instance().setSink([&log](LogLevel, const std::string& line) { log.write(line); });
    SetCurrentDirectoryW(toUtf16(folderOf(program)).c_str());
    const std::string endpoint = cli::serveEndpointText(service.options);
    logService(LogLevel::INFO, "service starting: " + program + " --serve " + endpoint);

    const cli::ConsolePlatform platform{
        &createWindowsProviders,
        [] {},
        [&service] { return service.stopRequested.load(); },
        [&service] {
            service.report(SERVICE_RUNNING);
            logService(LogLevel::INFO, "service running");
        },
        {},
    };
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = cli::runConsoleProgram({"--serve", endpoint}, platform, out, err);
    if (!err.str().empty()) logService(LogLevel::ERROR, err.str());
    logService(LogLevel::INFO, "service stopped (exit code " + std::to_string(exitCode) + ")");
    Logger::instance().setSink({});
    service.report(SERVICE_STOPPED, 0, exitCode);
}

int runAsService(const cli::CliOptions& options, std::ostream& err) {
    runningService().options = options;
    std::wstring name = serviceNameWide();
    const SERVICE_TABLE_ENTRYW table[] = {{name.data(), serviceMain}, {nullptr, nullptr}};
    if (StartServiceCtrlDispatcherW(table)) return 0;
    if (GetLastError() == ERROR_FAILED_SERVICE_CONTROLLER_CONNECT) {
        err << "vantrel-cli: 'service run' is for the service manager; from a console, use --serve "
            << cli::serveEndpointText(options) << "\n";
        return 2;
    }
    return failed(err, "cannot connect to the service manager");
}

}  // namespace

int runServiceCommandWin(const cli::CliOptions& options, std::ostream& out, std::ostream& err) {
    // The service and its elevated installer load libraries by name only
    // from the system folder, whatever a library of the system asks for, so
    // no file beside the program or in the working folder is taken for one.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    switch (options.mode) {
        case cli::CliMode::ServiceInstall: return installService(options, out, err);
        case cli::CliMode::ServiceUninstall: return uninstall(out, err);
        case cli::CliMode::ServiceRun: return runAsService(options, err);
        default: return 2;
    }
}

}  // namespace vtl::win
