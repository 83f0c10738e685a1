#include "linux/ServiceProviderLinux.h"

#include <limits.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "core/ActionEventQueue.h"
#include "core/Clocks.h"
#include "core/Logger.h"
#include "linux/portable/UnitStates.h"
#include "sampling/DecimalText.h"
#include "sampling/ServiceStates.h"

namespace vtl::lnx {

namespace {

constexpr const char* kSystemd = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManager = "org.freedesktop.systemd1.Manager";
constexpr const char* kUnit = "org.freedesktop.systemd1.Unit";
constexpr const char* kService = "org.freedesktop.systemd1.Service";

std::string takeString(char* text) {
    std::string result = text != nullptr ? text : "";
    std::free(text);
    return result;
}

std::optional<std::string> stringProperty(sd_bus* bus, const std::string& path, const char* interface,
                                          const char* name) {
    BusError error;
    char* value = nullptr;
    if (sd_bus_get_property_string(bus, kSystemd, path.c_str(), interface, name, &error.error, &value) < 0) {
        return std::nullopt;
    }
    return takeString(value);
}

bool boolProperty(sd_bus* bus, const std::string& path, const char* name) {
    BusError error;
    int value = 0;
    return sd_bus_get_property_trivial(bus, kSystemd, path.c_str(), kUnit, name, &error.error, 'b', &value) >= 0 &&
           value != 0;
}

MetricValue<std::uint32_t> mainPid(sd_bus* bus, const std::string& path, bool stopped) {
    BusError error;
    std::uint32_t pid = 0;
    if (sd_bus_get_property_trivial(bus, kSystemd, path.c_str(), kService, "MainPID", &error.error, 'u', &pid) < 0) {
        return MetricValue<std::uint32_t>::missing(MetricStatus::ProviderError);
    }
    if (stopped || pid == 0) return MetricValue<std::uint32_t>::missing(MetricStatus::NotSupported);
    return MetricValue<std::uint32_t>::of(pid);
}

std::vector<std::string> requirements(sd_bus* bus, const std::string& path) {
    BusError error;
    char** names = nullptr;
    std::vector<std::string> result;
    if (sd_bus_get_property_strv(bus, kSystemd, path.c_str(), kUnit, "Requires", &error.error, &names) < 0) {
        return result;
    }
    for (char** name = names; name != nullptr && *name != nullptr; ++name) result.push_back(takeString(*name));
    std::free(names);
    return result;
}

// The object path of a unit, loading it when it is installed but not loaded.
// The manager makes up a unit for any name; one without a file is not there.
std::optional<std::string> unitPath(sd_bus* bus, const std::string& name, BusError& error) {
    sd_bus_message* raw = nullptr;
    if (sd_bus_call_method(bus, kSystemd, kManagerPath, kManager, "LoadUnit", &error.error, &raw, "s",
                           name.c_str()) < 0) {
        return std::nullopt;
    }
    const BusMessage reply(raw);
    const char* path = nullptr;
    if (sd_bus_message_read(raw, "o", &path) < 0) return std::nullopt;
    if (stringProperty(bus, path, kUnit, "LoadState") == "not-found") {
        sd_bus_error_set_const(&error.error, "org.freedesktop.systemd1.NoSuchUnit", "Unit not found");
        return std::nullopt;
    }
    return std::string(path);
}

// The owning process and requirements: two calls to the manager per unit,
// so made only for the service whose panel is open.
void readDetails(sd_bus* bus, const std::string& path, bool stopped, ServiceInfo& service) {
    service.pid = mainPid(bus, path, stopped);
    service.dependencies = requirements(bus, path);
    service.dependenciesStatus = MetricStatus::Available;
}

// A service whose details this pass did not read.
void leaveDetailsUnread(bool stopped, ServiceInfo& service) {
    service.pid = MetricValue<std::uint32_t>::missing(stopped ? MetricStatus::NotSupported : MetricStatus::Unavailable);
    service.dependenciesStatus = MetricStatus::Unavailable;
}

// One unit row of ListUnits or ListUnitsByPatterns; false at the end.
struct UnitRow {
    const char *name, *description, *load, *active, *path;
};
bool readUnitRow(sd_bus_message* reply, UnitRow& row) {
    const char *sub, *following, *jobType, *jobPath;
    std::uint32_t jobId = 0;
    return sd_bus_message_read(reply, "(ssssssouso)", &row.name, &row.description, &row.load, &row.active, &sub,
                               &following, &row.path, &jobId, &jobType, &jobPath) > 0;
}

// The manager's unit list: only services where it can filter by name
// (systemd 230 and later), otherwise every unit.
sd_bus_message* listUnits(sd_bus* bus, BusError& error) {
    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(bus, &call, kSystemd, kManagerPath, kManager, "ListUnitsByPatterns") < 0) {
        return nullptr;
    }
    const BusMessage request(call);
    const char* const patterns[] = {"*.service", nullptr};
    sd_bus_message* reply = nullptr;
    if (sd_bus_message_append_strv(call, nullptr) >= 0 &&
        sd_bus_message_append_strv(call, const_cast<char**>(patterns)) >= 0 &&
        sd_bus_call(bus, call, 0, &error.error, &reply) >= 0) {
        return reply;
    }
    if (!error.is(SD_BUS_ERROR_UNKNOWN_METHOD)) return nullptr;
    sd_bus_error_free(&error.error);
    if (sd_bus_call_method(bus, kSystemd, kManagerPath, kManager, "ListUnits", &error.error, &reply, "") < 0) {
        return nullptr;
    }
    return reply;
}

// Reads a listed unit's control-group figures: the service, its object
// path, whether it runs.
using MeasureGroup = std::function<void(ServiceInfo&, const char*, bool)>;

// Loaded service units, in the manager's order; the details only of
// `watched`.
bool listLoadedServices(sd_bus* bus, const std::string& watched, const MeasureGroup& measure,
                        std::vector<ServiceInfo>& services, BusError& error) {
    sd_bus_message* raw = listUnits(bus, error);
    if (raw == nullptr) return false;
    const BusMessage reply(raw);
    if (sd_bus_message_enter_container(raw, 'a', "(ssssssouso)") < 0) return false;
    UnitRow row{};
    while (readUnitRow(raw, row)) {
        const std::string_view name = row.name;
        if (!name.ends_with(".service") || std::string_view(row.load) == "not-found") continue;
        ServiceInfo service;
        service.name = row.name;
        service.displayName = row.description;
        service.state = unitStateText(row.active);
        const bool stopped = unitIsStopped(row.active);
        if (service.name == watched) {
            readDetails(bus, row.path, stopped, service);
        } else {
            leaveDetailsUnread(stopped, service);
        }
        measure(service, row.path, !stopped);
        services.push_back(std::move(service));
    }
    return true;
}

// Whether a unit file is another name for a unit: systemd says "alias";
// older ones list the symbolic link as enabled, so a link to a file of
// another name is one too.
bool isAliasFile(const std::string& path, std::string_view fileState, std::string_view name) {
    if (fileState == "alias") return true;
    // A masked unit links to /dev/null and a linked one to a file outside
    // the search path; both are units of their own.
    if (fileState.starts_with("masked") || fileState.starts_with("linked")) return false;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0) return false;
    const std::string_view linked(target, static_cast<std::size_t>(length));
    return linked.substr(linked.rfind('/') + 1) != name;
}

// Installed service files, by name, without templates and aliases.
std::optional<std::set<std::string>> installedServiceFiles(sd_bus* bus) {
    BusError error;
    sd_bus_message* raw = nullptr;
    if (sd_bus_call_method(bus, kSystemd, kManagerPath, kManager, "ListUnitFiles", &error.error, &raw, "") < 0) {
        return std::nullopt;
    }
    const BusMessage reply(raw);
    if (sd_bus_message_enter_container(raw, 'a', "(ss)") < 0) return std::nullopt;
    std::set<std::string> installed;
    const char *path, *fileState;
    while (sd_bus_message_read(raw, "(ss)", &path, &fileState) > 0) {
        const std::string_view file = path;
        const std::string name(file.substr(file.rfind('/') + 1));
        // Templates (name@.service) are not services until instantiated.
        if (!name.ends_with(".service") || name.ends_with("@.service") || isAliasFile(path, fileState, name)) continue;
        installed.insert(name);
    }
    return installed;
}

// Installed service files the manager has not loaded: stopped services.
// The watched one is loaded to read its requirements.
void appendUnloadedServices(sd_bus* bus, const std::set<std::string>& installed, const std::string& watched,
                            const MeasureGroup& measure, std::vector<ServiceInfo>& services) {
    std::set<std::string> listed;
    for (const ServiceInfo& service : services) listed.insert(service.name);
    for (const std::string& name : installed) {
        if (listed.contains(name)) continue;
        ServiceInfo service;
        service.name = name;
        service.displayName = name;
        service.state = unitStateText("inactive");
        leaveDetailsUnread(true, service);
        measure(service, "", false);
        if (name == watched) {
            BusError error;
            if (const std::optional<std::string> path = unitPath(bus, name, error)) {
                readDetails(bus, *path, true, service);
            }
        }
        services.push_back(std::move(service));
    }
}

// Starts, stops or restarts the unit; the job is queued when this returns.
int callUnitMethod(sd_bus* bus, const char* method, const std::string& name, BusError& error) {
    sd_bus_message* raw = nullptr;
    const int result = sd_bus_call_method(bus, kSystemd, kManagerPath, kManager, method, &error.error, &raw, "ss",
                                          name.c_str(), "replace");
    sd_bus_message_unref(raw);
    return result;
}

ActionResult failure(sampling::ServiceOperation operation, const BusError& error, int result) {
    return unitCallFailed(operation, error.error.name != nullptr ? error.error.name : "", result);
}

}  // namespace

bool managerAllowsUnitControl(const std::string& busAddress) {
    if (::geteuid() == 0) return true;
    int openError = 0;
    const BusConnection bus = openBus(busAddress, openError);
    if (!bus) return false;
    BusError error;
    sd_bus_message* raw = nullptr;
    // Subject: this process; no details; flags 0 (no interaction); no cancellation id.
    const int result = sd_bus_call_method(
        bus.get(), "org.freedesktop.PolicyKit1", "/org/freedesktop/PolicyKit1/Authority",
        "org.freedesktop.PolicyKit1.Authority", "CheckAuthorization", &error.error, &raw, "(sa{sv})sa{ss}us",
        "unix-process", 2, "pid", "u", static_cast<std::uint32_t>(::getpid()), "start-time", "t", std::uint64_t{0},
        "org.freedesktop.systemd1.manage-units", 0, 0u, "");
    const BusMessage reply(raw);
    int authorized = 0;
    int challenge = 0;
    // A challenge is one that an agent can answer when the call is made.
    return result >= 0 && sd_bus_message_enter_container(raw, 'r', "bba{ss}") >= 0 &&
           sd_bus_message_read(raw, "bb", &authorized, &challenge) >= 0 && (authorized != 0 || challenge != 0);
}

ServiceProviderLinux::ServiceProviderLinux(std::string busAddress, std::function<bool()> mayManage,
                                           const LinuxSources& sources)
    : busAddress_(std::move(busAddress)), mayManage_(std::move(mayManage)), groups_(sources) {
    if (!mayManage_) mayManage_ = [address = busAddress_] { return managerAllowsUnitControl(address); };
}

std::vector<ServiceInfo> ServiceProviderLinux::enumerate() {
    const std::int64_t now = steadyNowNs();
    if (now < retryAtNs_) {
        status_ = MetricStatus::Unavailable;
        return {};
    }
    if (!enumerationBus_ && !connectForEnumeration()) {
        backOff(now, "No system bus to reach the service manager; services are not listed");
        return {};
    }
    const std::string watched = watchedService(now);
    std::vector<ServiceInfo> services;
    BusError error;
    sd_bus* bus = enumerationBus_.get();
    const MeasureGroup measure = [&](ServiceInfo& service, const char* path, bool running) {
        groups_.measure(service, running, [&] { return stringProperty(bus, path, kService, "ControlGroup"); });
    };
    if (!listLoadedServices(bus, watched, measure, services, error)) {
        // The next call connects afresh: the bus or the manager may have restarted.
        enumerationBus_.reset();
        if (error.is(SD_BUS_ERROR_SERVICE_UNKNOWN) || error.is(SD_BUS_ERROR_NAME_HAS_NO_OWNER)) {
            backOff(now, "No service manager on the system bus (no systemd); services are not listed");
            return {};
        }
        Logger::instance().log(LogLevel::ERROR, "services",
                               std::string("Listing services failed (") +
                                   (error.error.name ? error.error.name : "no reply") + ")");
        status_ = MetricStatus::ProviderError;
        if (error.is(SD_BUS_ERROR_ACCESS_DENIED)) {
            ActionEventQueue::instance().push({1, "services", "Service enumeration requires sufficient privileges"});
            status_ = MetricStatus::PermissionDenied;
        }
        return {};
    }
    // Dispatches the manager's signals, including those the list call
    // queued while it waited for its reply.
    while (sd_bus_process(enumerationBus_.get(), nullptr) > 0) {
    }
    // Unit files change with installs, not from one pass to the next: read
    // when the manager says they changed, and once a minute in case it did
    // not say (an older manager, a lost signal).
    if (unitFilesChanged_ || now - installedReadNs_ >= kUnitFilesIntervalNs) {
        if (std::optional<std::set<std::string>> installed = installedServiceFiles(enumerationBus_.get())) {
            installed_ = std::move(*installed);
            installedReadNs_ = now;
            unitFilesChanged_ = false;
        }
    }
    appendUnloadedServices(enumerationBus_.get(), installed_, watched, measure, services);
    groups_.endPass();
    status_ = MetricStatus::Available;
    return services;
}

namespace {

int noteUnitFilesChanged(sd_bus_message*, void* userdata, sd_bus_error*) {
    *static_cast<bool*>(userdata) = true;
    return 0;
}

}  // namespace

bool ServiceProviderLinux::connectForEnumeration() {
    int error = 0;
    BusConnection bus = openBus(busAddress_, error);
    if (!bus) return false;
    // The manager says when unit files are installed or removed; it sends
    // its signals only while some client has subscribed. A manager that
    // cannot do either is read once a minute.
    if (sd_bus_match_signal(bus.get(), nullptr, kSystemd, kManagerPath, kManager, "UnitFilesChanged",
                            noteUnitFilesChanged, &unitFilesChanged_) >= 0) {
        BusError ignored;
        sd_bus_call_method(bus.get(), kSystemd, kManagerPath, kManager, "Subscribe", &ignored.error, nullptr, "");
    }
    // A new connection may have missed changes.
    unitFilesChanged_ = true;
    enumerationBus_ = std::move(bus);
    return true;
}

std::string ServiceProviderLinux::watchedService(std::int64_t nowNs) {
    std::lock_guard lock(watchMutex_);
    return nowNs - watchedAtNs_ < kWatchLapseNs ? watched_ : std::string();
}

void ServiceProviderLinux::backOff(std::int64_t nowNs, const char* reason) {
    if (!absenceAnnounced_) {
        Logger::instance().log(LogLevel::INFO, "services", reason);
        absenceAnnounced_ = true;
    }
    retryAtNs_ = nowNs + kAbsentRetryNs;
    status_ = MetricStatus::Unavailable;
}

ServiceActionSet ServiceProviderLinux::queryActions(const std::string& serviceName) {
    {
        std::lock_guard lock(watchMutex_);
        watched_ = serviceName;
        watchedAtNs_ = steadyNowNs();
    }
    int openError = 0;
    const BusConnection bus = openBus(busAddress_, openError);
    if (!bus) return {};
    BusError error;
    const std::optional<std::string> path = unitPath(bus.get(), serviceName, error);
    if (!path) return {};
    const std::optional<std::string> state = stringProperty(bus.get(), *path, kUnit, "ActiveState");
    if (!state) return {};
    return unitActions(mayManage_(), boolProperty(bus.get(), *path, "CanStart"),
                       boolProperty(bus.get(), *path, "CanStop"), *state);
}

ActionResult ServiceProviderLinux::control(const std::string& serviceName, const char* operation) {
    int openError = 0;
    const BusConnection bus = openBus(busAddress_, openError);
    if (!bus) return sampling::managerOpenFailure();
    // A desktop's polkit agent may ask an administrator for the password;
    // without an agent the manager refuses as before.
    sd_bus_set_allow_interactive_authorization(bus.get(), 1);
    BusError error;
    const std::optional<std::string> path = unitPath(bus.get(), serviceName, error);
    const sampling::ServiceOperation kind = sampling::parseServiceOperation(operation);
    if (!path) return failure(kind, error, sd_bus_error_get_errno(&error.error));
    auto activeState = [&] { return stringProperty(bus.get(), *path, kUnit, "ActiveState").value_or(""); };

    // The refusal of one start, stop or restart call; nothing once the job is queued.
    auto refusal = [&](const char* method) -> std::optional<ActionResult> {
        BusError callError;
        const int result = callUnitMethod(bus.get(), method, serviceName, callError);
        if (result >= 0) return std::nullopt;
        return failure(kind, callError, result);
    };
    std::string outcome;
    switch (kind) {
        case sampling::ServiceOperation::Start:
            if (unitIsRunning(activeState())) {
                outcome = "Service is already running";
            } else if (std::optional<ActionResult> refused = refusal("StartUnit")) {
                return std::move(*refused);
            } else {
                outcome = "Service started";
            }
            break;
        case sampling::ServiceOperation::Stop:
            if (unitIsStopped(activeState())) {
                outcome = "Service is not running";
                break;
            }
            if (std::optional<ActionResult> refused = refusal("StopUnit")) return std::move(*refused);
            outcome = sampling::waitUntilStopped(
                          [&](sampling::ServiceState& state) {
                              state = unitIsStopped(activeState()) ? sampling::ServiceState::Stopped
                                                                   : sampling::ServiceState::Running;
                              return true;
                          },
                          [] { std::this_thread::sleep_for(std::chrono::milliseconds(sampling::kStopWaitPauseMs)); })
                          ? "Service stopped"
                          : sampling::stopStillPending;
            break;
        case sampling::ServiceOperation::Restart:
            if (std::optional<ActionResult> refused = refusal("RestartUnit")) return std::move(*refused);
            outcome = "Service started";
            break;
        case sampling::ServiceOperation::Unknown: return {false, false, "Unknown operation"};
    }
    const std::string text = sampling::serviceActionText(serviceName, operation);
    Logger::instance().log(LogLevel::INFO, "services", text);
    ActionEventQueue::instance().push({0, "services", text});
    return {true, false, std::move(outcome)};
}

}  // namespace vtl::lnx
