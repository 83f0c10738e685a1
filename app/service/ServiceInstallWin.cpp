/*
 * Registers the running program, or a copy of it, as a Windows service that starts automatically
 * under the local service account. installService works in a fixed order: the endpoint and the
 * service manager are checked first, then the program's path is settled, either by copying or by
 * looking at who can change it. The command line and the log path both derive from that path. Up
 * to and including the failure actions, a problem ends the install with 1; from harden onwards,
 * problems are warnings only. Paths are held as UTF-8 and converted to UTF-16 at the Windows
 * calls.
 */
#include "app/service/ServiceInstallWin.h"

#include <shlobj.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/ProgramAccessRules.h"
#include "app/cli/ServiceDefinition.h"
#include "app/service/FileAccessWin.h"
#include "app/service/ServiceWinSupport.h"
#include "win/TextConversion.h"
#include "win/portable/MultiString.h"

namespace vtl::win {
namespace {

// Milliseconds here but seconds in the next constant, as the two fields they fill expect: a wait
// of 5 seconds before a restart, and 24 * 60 * 60 = 86,400 seconds without a failure before the
// failure count goes back to zero.
constexpr DWORD kRestartDelayMs = 5'000;
constexpr DWORD kFailureCountResetSeconds = 24 * 60 * 60;

// One line per account that may change the program or its folder; a
// permission list that cannot be read is a line too.
std::vector<std::string> whoMayChangeTheProgram(const std::string& program) {
    std::vector<std::string> lines;
    // The folder is looked at too, because a grant on it can change what the program loads even
    // when the file itself is closed to others.
    const std::pair<std::string, const char*> objects[] = {{program, "the program"},
                                                           {folderOf(program), "the program's folder"}};
    for (const auto& [path, role] : objects) {
        DWORD error = ERROR_SUCCESS;
        const std::optional<cli::ObjectAccess> access = readObjectAccess(path, error);
        // The loop goes on to the other object after a list it cannot read, so an empty result
        // means that both lists were read and neither holds an unsafe grant.
        if (!access) {
            lines.push_back("the permissions of " + path + " (" + role + ") cannot be read: " + lastErrorText(error));
            continue;
        }
        for (const cli::UnsafeGrant& grant : cli::unsafeGrants(*access)) {
            lines.push_back(accountName(grant.sid) + " may " + cli::rightsText(grant.rights) + ": " + path + " (" +
                            role + ")");
        }
    }
    return lines;
}

// The shell allocates the string, so it is converted before CoTaskMemFree. That call also runs
// after a failure, where a null pointer makes it do nothing, and the caller then gets no path.
std::optional<std::string> programFilesFolder() {
    PWSTR folder = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_ProgramFiles, 0, nullptr, &folder);
    std::optional<std::string> path;
    if (SUCCEEDED(result)) path = toUtf8(folder);
    CoTaskMemFree(folder);
    return path;
}

// Compares the text alone, ordinally and ignoring case, so C:\Tools\a.exe equals c:\tools\A.EXE.
// The lengths of -1 make each string end at its terminating null.
bool samePath(const std::string& a, const std::string& b) {
    return CompareStringOrdinal(toUtf16(a).c_str(), -1, toUtf16(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Copies the program into its own folder below Program Files, both kept
// for administrators whatever was there before. The copy's path, or
// nothing after saying why on `err`.
std::optional<std::string> copyIntoProgramFiles(const std::string& program, std::ostream& out, std::ostream& err) {
    const std::optional<std::string> programFiles = programFilesFolder();
    if (!programFiles) {
        err << "vantrel-cli: cannot find the Program Files folder\n";
        return std::nullopt;
    }
    const std::string copy = cli::serviceCopyPath(*programFiles, program);
    const std::string folder = folderOf(copy);
    // A folder left from an earlier install is accepted, since the next step sets its permissions
    // either way.
    if (!CreateDirectoryW(toUtf16(folder).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        failed(err, "cannot create " + folder);
        return std::nullopt;
    }
    // The folder is closed before the file goes in; the other way round, others could still
    // replace the copy in the time between.
    if (const DWORD error = keepForAdministrators(folder, true); error != ERROR_SUCCESS) {
        err << "vantrel-cli: cannot keep " << folder << " for administrators: " << lastErrorText(error) << "\n";
        return std::nullopt;
    }
    // When the command already runs from the copy there is nothing to do, and copying the running
    // file onto itself would fail. Otherwise FALSE lets CopyFileW overwrite a copy left from
    // before.
    if (!samePath(program, copy)) {
        if (!CopyFileW(toUtf16(program).c_str(), toUtf16(copy).c_str(), FALSE)) {
            failed(err, "cannot copy the program to " + copy);
            return std::nullopt;
        }
        out << "Copied the program to " << copy << "\n";
    }
    // Runs even when nothing was copied: a file that was there before may carry permissions of its
    // own.
    if (const DWORD error = keepForAdministrators(copy, false); error != ERROR_SUCCESS) {
        err << "vantrel-cli: cannot keep " << copy << " for administrators: " << lastErrorText(error) << "\n";
        return std::nullopt;
    }
    return copy;
}

// False after refusing on `err`; with --force, says what it overrides and
// goes on.
bool programMayRunAsService(const std::string& program, bool force, std::ostream& err) {
    // Permissions that cannot be read are among these lines, so they too refuse the install unless
    // --force is given.
    const std::vector<std::string> exposures = whoMayChangeTheProgram(program);
    if (exposures.empty()) return true;
    err << "vantrel-cli: " << (force ? "warning: installing anyway (--force), although" : "refusing to install:")
        << " accounts other than Administrators, SYSTEM and TrustedInstaller may change the program the service "
           "would run:\n";
    for (const std::string& line : exposures) err << "  " << line << "\n";
    if (force) return true;
    err << "Any of them could replace the program, or add a library to its folder that the program loads, and "
           "so run code as the service. Move the program to a folder only administrators can change (such as "
           "Program Files\\"
        << cli::kServiceCopyFolder
        << ") and install it from there, or install with --copy to have it copied there; --force installs it from "
           "here anyway.\n";
    return false;
}

// Only a definite "does not exist" counts as absent; another failure, such as a denied open, reads
// as existing and stops the install. The result is computed before the handle's destructor runs,
// so GetLastError still belongs to OpenServiceW.
bool serviceExists(SC_HANDLE manager) {
    const ServiceHandle service(OpenServiceW(manager, serviceNameWide().c_str(), SERVICE_QUERY_STATUS));
    return static_cast<bool>(service) || GetLastError() != ERROR_SERVICE_DOES_NOT_EXIST;
}

// Asks twice: the first call has no buffer and is expected to fail with ERROR_INSUFFICIENT_BUFFER,
// leaving the size in `needed`; the second fills a buffer of that size. Pointers inside the
// returned structure lead into this same buffer, so a caller must keep the vector alive while
// reading them.
std::optional<std::vector<BYTE>> queryConfig(SC_HANDLE service, DWORD level) {
    DWORD needed = 0;
    QueryServiceConfig2W(service, level, nullptr, 0, &needed);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
    std::vector<BYTE> buffer(needed);
    if (!QueryServiceConfig2W(service, level, buffer.data(), needed, &needed)) return std::nullopt;
    return buffer;
}

// Windows takes the list as strings that each end in a null, with one more null after the last: A
// and B become A\0B\0\0. The extra null is what marks the end of the list.
std::wstring requiredPrivilegesList() {
    std::wstring list;
    for (const char* privilege : cli::kServiceRequiredPrivileges) list += toUtf16(privilege) + L'\0';
    return list + L'\0';
}

// The hardening beyond the account: each setting is read back, and one the
// service manager did not take is a warning, not a failed install (the
// service runs without it, as before it existed).
void harden(SC_HANDLE service, std::ostream& out, std::ostream& err) {
    const auto warn = [&err](const char* setting, const char* consequence, DWORD error) {
        err << "vantrel-cli: warning: the service manager did not take " << setting << " (" << lastErrorText(error)
            << "), so " << consequence << "\n";
    };

    // Without this flag the failure actions run only when the process ends without reporting that
    // it stopped. With it, a stop with a nonzero exit code counts as well, such as the 1 of a
    // start that cannot listen.
    SERVICE_FAILURE_ACTIONS_FLAG onEveryFailure{TRUE};
    ChangeServiceConfig2W(service, SERVICE_CONFIG_FAILURE_ACTIONS_FLAG, &onEveryFailure);
    const auto flag = queryConfig(service, SERVICE_CONFIG_FAILURE_ACTIONS_FLAG);
    if (flag && reinterpret_cast<const SERVICE_FAILURE_ACTIONS_FLAG*>(flag->data())->fFailureActionsOnNonCrashFailures) {
        out << "It restarts after any failure, a stop with an error (such as an address it cannot bind) included.\n";
    } else {
        warn("the restart after a stop with an error", "it restarts after a crash only", GetLastError());
    }

    // A named, writable string, because the structure holds a non-const pointer into it that must
    // stay valid through the call.
    std::wstring privileges = requiredPrivilegesList();
    SERVICE_REQUIRED_PRIVILEGES_INFOW required{privileges.data()};
    ChangeServiceConfig2W(service, SERVICE_CONFIG_REQUIRED_PRIVILEGES_INFO, &required);
    const auto kept = queryConfig(service, SERVICE_CONFIG_REQUIRED_PRIVILEGES_INFO);
    if (kept) {
        std::string names;
        const auto* info = reinterpret_cast<const SERVICE_REQUIRED_PRIVILEGES_INFOW*>(kept->data());
        for (const std::wstring_view name : multiStringParts<wchar_t>(info->pmszRequiredPrivileges)) {
            names += (names.empty() ? "" : ", ") + toUtf8(std::wstring(name));
        }
        out << "Its process keeps only these privileges: " << names << ".\n";
    } else {
        warn("the privileges to keep", "it keeps every privilege of the local service account", GetLastError());
    }

    // Puts the service's own SID into its process token. installService grants the log files to
    // that SID, and the grant would match nothing if the token lacked it.
    SERVICE_SID_INFO ownSid{SERVICE_SID_TYPE_UNRESTRICTED};
    ChangeServiceConfig2W(service, SERVICE_CONFIG_SERVICE_SID_INFO, &ownSid);
    const auto sidType = queryConfig(service, SERVICE_CONFIG_SERVICE_SID_INFO);
    if (!sidType ||
        reinterpret_cast<const SERVICE_SID_INFO*>(sidType->data())->dwServiceSidType != SERVICE_SID_TYPE_UNRESTRICTED) {
        warn("its own service SID", "it may not be able to write its log", GetLastError());
    }
}

}  // namespace

int installService(const cli::CliOptions& options, std::ostream& out, std::ostream& err) {
    if (const std::string problem = cli::serviceEndpointProblem(options); !problem.empty()) {
        err << "vantrel-cli: " << problem << "\n";
        return 1;
    }
    // The right to create a service is asked for at once, so a console without elevation is turned
    // away before any file is copied.
    const ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE));
    if (!manager) {
        if (GetLastError() == ERROR_ACCESS_DENIED) return refusedWithoutElevation(err, "installing");
        return failed(err, "cannot open the service manager");
    }
    // Before copying anything: a copy over the running service's program would fail.
    if (serviceExists(manager.get())) {
        err << "vantrel-cli: the service " << cli::kServiceName
            << " is installed already; 'vantrel-cli service uninstall' removes it\n";
        return 1;
    }
    std::string program = programPath();
    // --copy sets permissions of its own on the copy, so the check on who can change the program
    // is skipped and --force plays no part. From here on `program` names the file the service will
    // run.
    if (options.copyIntoProgramFiles) {
        const std::optional<std::string> copy = copyIntoProgramFiles(program, out, err);
        if (!copy) return 1;
        program = *copy;
    } else if (!programMayRunAsService(program, options.forceInstall, err)) {
        return 1;
    }

    const std::string commandLine = cli::serviceCommandLine(program, options);
    // The rights asked for cover the later steps on this handle: SERVICE_START is needed to set a
    // restart action, SERVICE_QUERY_CONFIG for the reading back in harden, and DELETE for undoing
    // the registration.
    const ServiceHandle service(CreateServiceW(
        manager.get(), serviceNameWide().c_str(), toUtf16(cli::kServiceDisplayName).c_str(),
        SERVICE_CHANGE_CONFIG | SERVICE_QUERY_CONFIG | SERVICE_START | SERVICE_QUERY_STATUS | DELETE,
        SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, toUtf16(commandLine).c_str(), nullptr,
        nullptr, nullptr, L"NT AUTHORITY\\LocalService", L""));
    if (!service) {
        switch (GetLastError()) {
            // serviceExists found nothing, but another install may have registered the name since.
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
    // One entry each for the first, second and third failure; the manager repeats the last one for
    // later failures, so the restarts do not run out.
    SC_ACTION restart[3] = {{SC_ACTION_RESTART, kRestartDelayMs},
                            {SC_ACTION_RESTART, kRestartDelayMs},
                            {SC_ACTION_RESTART, kRestartDelayMs}};
    SERVICE_FAILURE_ACTIONSW failure{};
    failure.dwResetPeriod = kFailureCountResetSeconds;
    failure.cActions = 3;
    failure.lpsaActions = restart;
    if (!ChangeServiceConfig2W(service.get(), SERVICE_CONFIG_DESCRIPTION, &describe) ||
        !ChangeServiceConfig2W(service.get(), SERVICE_CONFIG_FAILURE_ACTIONS, &failure)) {
        // The message comes first, because DeleteService could replace the last error that it
        // prints. The manager removes the service once its open handles are closed.
        const int code = failed(err, "cannot describe the service");
        DeleteService(service.get());
        return code;
    }
    out << "Installed the service " << cli::kServiceName << " (" << cli::kServiceDisplayName << "): " << commandLine
        << "\n";
    harden(service.get(), out, err);

    // The service's own SID, not the local service account as a whole, may
    // write the log: no other service running as that account can.
    const std::string logPath = cli::serviceLogPath(program);
    const std::string serviceSid = cli::serviceSidText(cli::kServiceName);
    // The log and its ".1" sibling each get the grant. The service is registered by now, so a
    // failure here warns and leaves the install in place.
    for (const std::string& path : {logPath, logPath + ".1"}) {
        if (const DWORD error = letAccountWrite(path, serviceSid); error != ERROR_SUCCESS) {
            err << "vantrel-cli: warning: the service may not be able to write its log " << path << ": "
                << lastErrorText(error) << "\n";
        }
    }
    out << "It starts with Windows; 'sc start " << cli::kServiceName << "' starts it now. It logs to " << logPath
        << "\n";
    return 0;
}

}  // namespace vtl::win
