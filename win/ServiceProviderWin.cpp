/*
 * Lists the Windows services, tells which actions a service allows, and starts, stops or restarts
 * it. Listing copies the whole list out first, then opens the services one by one for their
 * process and dependencies, so a service that refuses access still appears with its name and
 * state. Control opens the service with the rights its operation needs and leaves the order of
 * steps and the wording of results to the sampling rules. Handles are held by ScHandle, which
 * closes them on early returns too.
 */
#include "win/ServiceProviderWin.h"

#include <windows.h>

#include <cstdint>
#include <utility>

#include "core/ActionEventQueue.h"
#include "core/Logger.h"
#include "sampling/DecimalText.h"
#include "sampling/ServiceControlRules.h"
#include "win/TextConversion.h"
#include "win/portable/ChunkedRead.h"
#include "win/portable/MultiString.h"
#include "win/portable/ServiceStateCodes.h"

namespace vtl::win {

namespace {

// Closes a service manager or service handle when it leaves scope.
class ScHandle {
public:
    // A null handle is accepted, so the result of a failed open can be passed in directly and
    // tested afterwards.
    explicit ScHandle(SC_HANDLE handle = nullptr) : handle_(handle) {}
    ~ScHandle() {
        if (handle_ != nullptr) CloseServiceHandle(handle_);
    }
    // A copy would close the same handle a second time.
    ScHandle(const ScHandle&) = delete;
    ScHandle& operator=(const ScHandle&) = delete;

    SC_HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    SC_HANDLE handle_;
};

// One entry of the manager's list, copied out of the enumeration buffer
// before that buffer is reused for the next chunk.
struct ListedService {
    // Kept in UTF-16, since enumerate opens the service by this name and needs no conversion back.
    std::wstring name;
    std::string displayName;
    DWORD state = 0;
};

// The whole list, in as many chunks as the manager hands out.
bool listServices(SC_HANDLE manager, std::vector<ListedService>& services) {
    // The manager's place in the list, 0 for the start. It lives outside the callback because each
    // call has to continue where the one before stopped.
    DWORD resume = 0;
    return readInChunks([&](std::vector<std::uint8_t>& buffer) {
        ChunkCall call;
        DWORD needed = 0;
        DWORD returned = 0;
        // With an empty buffer the call gets a null pointer and size 0; it then fails with
        // ERROR_MORE_DATA and says how many bytes it needs.
        const BOOL ok = EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_STATE_ALL,
                                              buffer.empty() ? nullptr : buffer.data(),
                                              static_cast<DWORD>(buffer.size()), &needed, &returned, &resume,
                                              nullptr);
        if (ok) {
            call.outcome = ChunkCall::Outcome::Done;
        } else if (GetLastError() == ERROR_MORE_DATA) {
            // More data is not a failure: the entries that did fit are in the buffer and are
            // copied below. With 300 services and room for 200, this call adds 200 and the next
            // one the other 100.
            call.outcome = ChunkCall::Outcome::MoreData;
        } else {
            // Leaves the outcome as constructed and copies nothing, because the buffer holds no
            // valid entries after another error.
            return call;
        }
        call.neededBytes = needed;
        call.returned = returned;
        const auto* entries = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
        for (DWORD i = 0; i < returned; ++i) {
            const ENUM_SERVICE_STATUS_PROCESSW& entry = entries[i];
            services.push_back({entry.lpServiceName != nullptr ? entry.lpServiceName : L"",
                                entry.lpDisplayName != nullptr ? toUtf8(entry.lpDisplayName) : std::string(),
                                entry.ServiceStatusProcess.dwCurrentState});
        }
        return call;
    });
}

// Tells three cases apart: a failed query reads as PermissionDenied, a stopped service or one
// without a process as NotSupported, and otherwise the pid is given. Pid 0 is not passed on, since
// it would name the idle process.
MetricValue<std::uint32_t> hostProcessId(SC_HANDLE service) {
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    if (!QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof(status),
                              &needed)) {
        return MetricValue<std::uint32_t>::missing(MetricStatus::PermissionDenied);
    }
    if (status.dwCurrentState == SERVICE_STOPPED || status.dwProcessId == 0) {
        return MetricValue<std::uint32_t>::missing(MetricStatus::NotSupported);
    }
    return MetricValue<std::uint32_t>::of(status.dwProcessId);
}

// Group names in the dependency list keep their leading "+".
std::vector<std::string> dependenciesOf(SC_HANDLE service) {
    std::vector<std::string> dependencies;
    DWORD needed = 0;
    // This call is meant to fail: with no buffer it only reports the size needed. If it fails for
    // another reason, needed stays 0 and the list is empty.
    QueryServiceConfigW(service, nullptr, 0, &needed);
    if (needed == 0) return dependencies;
    std::vector<std::uint8_t> buffer(needed, 0);
    // The structure comes first in the buffer and its strings lie behind it, so needed is larger
    // than the structure. The buffer has to outlive the reading of lpDependencies.
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (!QueryServiceConfigW(service, config, needed, &needed) || config->lpDependencies == nullptr) {
        return dependencies;
    }
    // The list is a run of null-terminated names closed by an empty one: RpcSs, null, +TDI, null,
    // null gives the two names RpcSs and +TDI.
    for (const std::wstring_view name : multiStringParts<wchar_t>(config->lpDependencies)) {
        dependencies.push_back(toUtf8(name.data(), static_cast<int>(name.size())));
    }
    return dependencies;
}

// Success means the manager accepted the start; the service may still be starting when this
// returns. The error code goes to the rules unchanged, with ERROR_SUCCESS standing for a call that
// worked.
sampling::ServiceOutcome startService(SC_HANDLE service) {
    const DWORD error = StartServiceW(service, 0, nullptr) ? ERROR_SUCCESS : GetLastError();
    return sampling::startOutcome(error);
}

// ControlService can return while the service is still stopping, so the rules also get a way to
// wait. The wait reads the state through the first callback and pauses through the second.
sampling::StopOutcome stopService(SC_HANDLE service) {
    SERVICE_STATUS status{};
    const DWORD error = ControlService(service, SERVICE_CONTROL_STOP, &status) ? ERROR_SUCCESS : GetLastError();
    return sampling::stopRoutine(error, [service] {
        return sampling::waitUntilStopped(
            [service](sampling::ServiceState& state) {
                SERVICE_STATUS current{};
                // False says the state could not be read, which is different from a service that
                // is still running.
                if (!QueryServiceStatus(service, &current)) return false;
                state = serviceStateFromCode(current.dwCurrentState);
                return true;
            },
            [] { Sleep(sampling::kStopWaitPauseMs); });
    });
}

}  // namespace

std::vector<ServiceInfo> ServiceProviderWin::enumerate() {
    std::vector<ServiceInfo> result;
    ScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE));
    if (!manager) {
        // Read before logging, since later calls may replace the last error.
        const DWORD error = GetLastError();
        Logger::instance().log(LogLevel::ERROR, "services",
                               "OpenSCManager failed (error " + sampling::decimalUnsigned32(error) + ")");
        ActionEventQueue::instance().push({1, "services", "Service enumeration requires sufficient privileges"});
        status_ = error == ERROR_ACCESS_DENIED ? MetricStatus::PermissionDenied : MetricStatus::ProviderError;
        return result;
    }

    std::vector<ListedService> listed;
    if (!listServices(manager.get(), listed)) {
        Logger::instance().log(LogLevel::ERROR, "services", "EnumServicesStatus failed");
        status_ = MetricStatus::ProviderError;
        return result;
    }
    // Describes the list as a whole. A service that cannot be opened below marks its own fields
    // and leaves this status alone.
    status_ = MetricStatus::Available;

    result.reserve(listed.size());
    for (ListedService& entry : listed) {
        ServiceInfo info;
        info.name = toUtf8(entry.name);
        info.displayName = std::move(entry.displayName);
        info.state = sampling::serviceStateText(serviceStateFromCode(entry.state));
        // Services share host processes here, so no figure is theirs alone.
        info.cpuPercent = info.cpuSeconds = MetricValue<double>::missing(MetricStatus::NotSupported);
        info.memoryBytes = info.tasks = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
        // Both rights are asked for in one open, so a service that grants just one of them counts
        // as refused and shows neither pid nor dependencies.
        ScHandle service(OpenServiceW(manager.get(), entry.name.c_str(), SERVICE_QUERY_STATUS | SERVICE_QUERY_CONFIG));
        if (service) {
            info.pid = hostProcessId(service.get());
            info.dependencies = dependenciesOf(service.get());
        } else {
            info.pid = MetricValue<std::uint32_t>::missing(MetricStatus::PermissionDenied);
            // Marks the empty dependency list as unreadable, so it is not taken for a service that
            // depends on nothing.
            info.dependenciesStatus = MetricStatus::PermissionDenied;
        }
        result.push_back(std::move(info));
    }
    return result;
}

// Finds the possible actions by asking for the rights, without starting or stopping anything. If
// the manager, the service or its state cannot be read, the result is a default set.
ServiceActionSet ServiceProviderWin::queryActions(const std::string& serviceName) {
    ScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return {};
    const std::wstring name = toUtf16(serviceName);
    SERVICE_STATUS status{};
    {
        // The inner block closes this handle before the rights are tried; status outlives it
        // because the last line needs it.
        ScHandle query(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
        if (!query || !QueryServiceStatus(query.get(), &status)) return {};
    }
    // Only whether the manager grants each right matters, not the handles.
    const bool startOpened = static_cast<bool>(ScHandle(OpenServiceW(manager.get(), name.c_str(), SERVICE_START)));
    // A separate open from the one for starting, so a user who may start but not stop the service
    // gets an answer for each right. The temporary handle closes at the end of the statement.
    const bool stopOpened = static_cast<bool>(ScHandle(OpenServiceW(manager.get(), name.c_str(), SERVICE_STOP)));
    return sampling::serviceActionsFor(startOpened, stopOpened, serviceStateFromCode(status.dwCurrentState),
                                       acceptsStop(status.dwControlsAccepted));
}

ActionResult ServiceProviderWin::control(const std::string& serviceName, const char* operation) {
    ScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return sampling::managerOpenFailure();

    const sampling::ServiceOperation parsed = sampling::parseServiceOperation(operation);
    const sampling::ServiceRights rights = sampling::rightsFor(parsed);
    // The status right is always included, because the wait in stopService polls the state through
    // this same handle.
    DWORD access = SERVICE_QUERY_STATUS;
    if (rights.start) access |= SERVICE_START;
    // An operation that needs both rights asks for them together. If either is refused the open
    // fails, so a restart cannot stop a service it may not start again.
    if (rights.stop) access |= SERVICE_STOP;

    sampling::ServiceOutcome outcome;
    {
        ScHandle service(OpenServiceW(manager.get(), toUtf16(serviceName).c_str(), access));
        if (!service) return sampling::serviceOpenFailure(GetLastError());
        // The callbacks copy the bare handle, which stays valid because service is not closed
        // until runServiceOperation has returned.
        SC_HANDLE handle = service.get();
        outcome = sampling::runServiceOperation(
            parsed, [handle] { return startService(handle); }, [handle] { return stopService(handle); });
    }

    // Only a success is logged and pushed as an event; a failure reaches the user through the
    // returned text alone.
    if (outcome.success) {
        std::string text = sampling::serviceActionText(serviceName, operation);
        Logger::instance().log(LogLevel::INFO, "services", text);
        ActionEventQueue::instance().push({0, "services", std::move(text)});
    }
    return {outcome.success, false, std::move(outcome.text)};
}

}  // namespace vtl::win
