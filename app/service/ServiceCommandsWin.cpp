// Threads: the service manager calls serviceMain on a thread of its own and
// the control handler on the dispatcher thread (the process's main thread,
// inside StartServiceCtrlDispatcher). The status block below is what both
// touch; its mutex guards the status record and its checkpoint, the stop
// flag is atomic.

#include "app/service/ServiceCommandsWin.h"

#include <windows.h>
#include <aclapi.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "app/cli/ConsoleMain.h"
#include "app/cli/RotatingLogFile.h"
#include "app/cli/ServiceDefinition.h"
#include "core/Logger.h"
#include "win/TextConversion.h"
#include "win/WindowsProviders.h"

namespace vtl::win {
namespace {

constexpr DWORD kStartWaitHintMs = 30'000;
constexpr DWORD kStopWaitHintMs = 5'000;
constexpr DWORD kRestartDelayMs = 5'000;
constexpr DWORD kFailureCountResetSeconds = 24 * 60 * 60;
constexpr auto kUninstallStopWait = std::chrono::seconds(10);

const std::wstring& serviceNameWide() {
    static const std::wstring name = toUtf16(cli::kServiceName);
    return name;
}

void logService(LogLevel level, const std::string& message) { Logger::instance().log(level, "service", message); }

std::string programPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return toUtf8(path);
        }
        path.resize(path.size() * 2);
    }
}

std::string lastErrorText(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length != 0 ? toUtf8(text, static_cast<int>(length)) : "";
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
        message.pop_back();
    }
    return message + " (error " + std::to_string(code) + ")";
}

class ServiceHandle {
public:
    explicit ServiceHandle(SC_HANDLE handle) : handle_(handle) {}
    ~ServiceHandle() {
        if (handle_ != nullptr) CloseServiceHandle(handle_);
    }
    ServiceHandle(const ServiceHandle&) = delete;
    ServiceHandle& operator=(const ServiceHandle&) = delete;
    SC_HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    SC_HANDLE handle_;
};

int refusedWithoutElevation(std::ostream& err, const char* what) {
    err << "vantrel-cli: " << what
        << " the service needs an elevated console: open one with 'Run as administrator' and try again\n";
    return 1;
}

int failed(std::ostream& err, const std::string& what) {
    err << "vantrel-cli: " << what << ": " << lastErrorText(GetLastError()) << "\n";
    return 1;
}

// The service runs as the local service account, which may not write beside
// the program (Program Files). The elevated installer creates the two log
// files and lets that account write them, and nothing else there.
bool letServiceAccountWrite(const std::string& path) {
    const std::wstring widePath = toUtf16(path);
    const HANDLE file = CreateFileW(widePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);

    BYTE sidBuffer[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sidBuffer;
    if (!CreateWellKnownSid(WinLocalServiceSid, nullptr, sidBuffer, &sidSize)) return false;
    PACL currentAcl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(widePath.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &currentAcl, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    EXPLICIT_ACCESS_W access{};
    access.grfAccessPermissions = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
    access.grfAccessMode = GRANT_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sidBuffer);
    PACL grantedAcl = nullptr;
    bool granted = SetEntriesInAclW(1, &access, currentAcl, &grantedAcl) == ERROR_SUCCESS;
    if (granted) {
        granted = SetNamedSecurityInfoW(const_cast<LPWSTR>(widePath.c_str()), SE_FILE_OBJECT,
                                        DACL_SECURITY_INFORMATION, nullptr, nullptr, grantedAcl,
                                        nullptr) == ERROR_SUCCESS;
    }
    LocalFree(grantedAcl);
    LocalFree(descriptor);
    return granted;
}

int install(const cli::CliOptions& options, std::ostream& out, std::ostream& err) {
    const ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE));
    if (!manager) {
        if (GetLastError() == ERROR_ACCESS_DENIED) return refusedWithoutElevation(err, "installing");
        return failed(err, "cannot open the service manager");
    }
    const std::string program = programPath();
    const std::string commandLine = cli::serviceCommandLine(program, options);
    const ServiceHandle service(CreateServiceW(
        manager.get(), serviceNameWide().c_str(), toUtf16(cli::kServiceDisplayName).c_str(),
        SERVICE_CHANGE_CONFIG | SERVICE_START | SERVICE_QUERY_STATUS, SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START,
        SERVICE_ERROR_NORMAL, toUtf16(commandLine).c_str(), nullptr, nullptr, nullptr,
        L"NT AUTHORITY\\LocalService", L""));
    if (!service) {
        switch (GetLastError()) {
            case ERROR_SERVICE_EXISTS:
                err << "vantrel-cli: the service " << cli::kServiceName
                    << " is installed already; 'vantrel-cli service uninstall' removes it\n";
                return 1;
            case ERROR_ACCESS_DENIED: return refusedWithoutElevation(err, "installing");
            default: return failed(err, "cannot create the service");
        }
    }

    std::wstring description = toUtf16(cli::kServiceDescription);
    SERVICE_DESCRIPTIONW describe{description.data()};
    SC_ACTION restart[3] = {{SC_ACTION_RESTART, kRestartDelayMs},
                            {SC_ACTION_RESTART, kRestartDelayMs},
                            {SC_ACTION_RESTART, kRestartDelayMs}};
    SERVICE_FAILURE_ACTIONSW failure{};
    failure.dwResetPeriod = kFailureCountResetSeconds;
    failure.cActions = 3;
    failure.lpsaActions = restart;
    if (!ChangeServiceConfig2W(service.get(), SERVICE_CONFIG_DESCRIPTION, &describe) ||
        !ChangeServiceConfig2W(service.get(), SERVICE_CONFIG_FAILURE_ACTIONS, &failure)) {
        const int code = failed(err, "cannot describe the service");
        const ServiceHandle created(OpenServiceW(manager.get(), serviceNameWide().c_str(), DELETE));
        if (created) DeleteService(created.get());
        return code;
    }

    const std::string logPath = cli::serviceLogPath(program);
    if (!letServiceAccountWrite(logPath) || !letServiceAccountWrite(logPath + ".1")) {
        err << "vantrel-cli: warning: the service may not be able to write its log " << logPath << ": "
            << lastErrorText(GetLastError()) << "\n";
    }
    out << "Installed the service " << cli::kServiceName << " (" << cli::kServiceDisplayName << "): " << commandLine
        << "\nIt starts with Windows; 'sc start " << cli::kServiceName << "' starts it now. It logs to " << logPath
        << "\n";
    return 0;
}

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

std::string folderOf(const std::string& path) { return path.substr(0, path.find_last_of("\\/")); }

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
    switch (options.mode) {
        case cli::CliMode::ServiceInstall: return install(options, out, err);
        case cli::CliMode::ServiceUninstall: return uninstall(out, err);
        case cli::CliMode::ServiceRun: return runAsService(options, err);
        default: return 2;
    }
}

}  // namespace vtl::win
