#include "tests/linux/SystemdStandIn.h"

#include <fnmatch.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vtl::test {

namespace {

constexpr const char* kUnitPrefix = "/org/freedesktop/systemd1/unit";
constexpr const char* kConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=@SOCKET@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// D-Bus paths allow few characters, so sd-bus escapes the rest: "cron.service" becomes
// "/org/freedesktop/systemd1/unit/cron_2eservice". The encoded path is allocated with malloc and
// has to be freed here.
std::string unitPath(const std::string& name) {
    char* path = nullptr;
    sd_bus_path_encode(kUnitPrefix, name.c_str(), &path);
    std::string result = path;
    std::free(path);
    return result;
}

std::string unitName(const char* path) {
    char* name = nullptr;
    // Zero means the path is not below the prefix, a negative value an error. Both give an empty
    // name, which findUnit takes as "no such object".
    if (sd_bus_path_decode(path, kUnitPrefix, &name) <= 0) return {};
    std::string result = name;
    std::free(name);
    return result;
}

// The pointer is the one the constructor registers with each vtable; findUnit and findSession pass
// it on unchanged, so property getters receive it too.
SystemdStandIn& standIn(void* userdata) { return *static_cast<SystemdStandIn*>(userdata); }

// Reads one string array and moves the message's read position past it, so successive calls read
// successive arguments. A failed read gives an empty list.
std::vector<std::string> readStrings(sd_bus_message* message) {
    char** strings = nullptr;
    std::vector<std::string> result;
    if (sd_bus_message_read_strv(message, &strings) < 0) return result;
    for (char** text = strings; text != nullptr && *text != nullptr; ++text) {
        result.emplace_back(*text);
        // The strings and the array holding them are separate allocations, so each string is freed
        // here and the array after the loop.
        std::free(*text);
    }
    std::free(strings);
    return result;
}

// The unit list, filtered by name patterns (none: every unit).
int replyUnits(sd_bus_message* call, SystemdStandIn& self, const std::vector<std::string>& patterns) {
    auto matches = [&](const std::string& name) {
        for (const std::string& pattern : patterns) {
            if (::fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
        }
        // Reached when no pattern matched. That is a match only if there were none to try: with
        // {"*.service"}, "cron.service" passes and "cron.timer" does not.
        return patterns.empty();
    };
    sd_bus_message* reply = nullptr;
    sd_bus_message_new_method_return(call, &reply);
    sd_bus_message_open_container(reply, 'a', "(ssssssouso)");
    for (const auto& [name, unit] : self.units) {
        if (!matches(name)) continue;
        const std::string path = unitPath(name);
        // Name, description, active state and path differ between units; the other fields are
        // constants. The values have to follow the signature in type and order, as the compiler
        // cannot check them.
        sd_bus_message_append(reply, "(ssssssouso)", name.c_str(), unit.description.c_str(), "loaded",
                              unit.activeState.c_str(), "running", "", path.c_str(), 0u, "", "/");
    }
    // What systemd lists for a unit something refers to but nothing installs.
    sd_bus_message_append(reply, "(ssssssouso)", "ghost.service", "ghost.service", "not-found", "inactive", "dead",
                          "", unitPath("ghost.service").c_str(), 0u, "", "/");
    sd_bus_message_close_container(reply);
    // With a null bus the message goes out on the connection it was created for. The result is
    // handed back to sd-bus, which answers the call with an error if it is negative.
    const int result = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return result;
}

// ListUnitsByPatterns with no state filter and name patterns.
int listUnitsByPatterns(sd_bus_message* call, void* userdata, sd_bus_error* error) {
    SystemdStandIn& self = standIn(userdata);
    // The result is dropped, but the read is needed: the patterns are the second argument and can
    // be reached only after the first.
    readStrings(call);  // states: none asked for
    const std::vector<std::string> patterns = readStrings(call);
    std::lock_guard lock(self.mutex);
    // Recorded before the checks, so a call that is refused or left unanswered still shows up in
    // calls().
    self.received.push_back("ListUnitsByPatterns");
    if (!self.knowsPatterns) {
        return sd_bus_error_set_const(error, SD_BUS_ERROR_UNKNOWN_METHOD, "Unknown method ListUnitsByPatterns.");
    }
    // A positive result without a reply tells sd-bus the call was handled, so nothing is sent and
    // the caller waits until its own timeout. The serving thread goes on with other calls.
    if (!self.answerLists) return 1;
    return replyUnits(call, self, patterns);
}

int listUnits(sd_bus_message* call, void* userdata, sd_bus_error*) {
    SystemdStandIn& self = standIn(userdata);
    std::lock_guard lock(self.mutex);
    self.received.push_back("ListUnits");
    return replyUnits(call, self, {});
}

// Just recorded and acknowledged: serve() emits its signal whether or not a client has subscribed.
int subscribe(sd_bus_message* call, void* userdata, sd_bus_error*) {
    SystemdStandIn& self = standIn(userdata);
    std::lock_guard lock(self.mutex);
    self.received.push_back("Subscribe");
    return sd_bus_reply_method_return(call, "");
}

int listUnitFiles(sd_bus_message* call, void* userdata, sd_bus_error*) {
    SystemdStandIn& self = standIn(userdata);
    std::lock_guard lock(self.mutex);
    self.received.push_back("ListUnitFiles");
    sd_bus_message* reply = nullptr;
    sd_bus_message_new_method_return(call, &reply);
    sd_bus_message_open_container(reply, 'a', "(ss)");
    for (const StandInUnitFile& file : self.unitFiles) {
        sd_bus_message_append(reply, "(ss)", file.path.c_str(), file.state.c_str());
    }
    sd_bus_message_close_container(reply);
    const int result = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return result;
}

// Gives a path for whatever name is asked, without looking it up. A client learns from LoadState
// whether the unit exists.
int loadUnit(sd_bus_message* call, void* userdata, sd_bus_error*) {
    const char* name = nullptr;
    sd_bus_message_read(call, "s", &name);
    std::lock_guard lock(standIn(userdata).mutex);
    return sd_bus_reply_method_return(call, "o", unitPath(name).c_str());
}

// StartUnit, StopUnit and RestartUnit.
int controlUnit(sd_bus_message* call, void* userdata, sd_bus_error* error) {
    SystemdStandIn& self = standIn(userdata);
    const char* name = nullptr;
    const char* mode = nullptr;
    sd_bus_message_read(call, "ss", &name, &mode);
    // One handler serves three methods, so the member name decides what happens and becomes part
    // of the record.
    const std::string method = sd_bus_message_get_member(call);
    std::lock_guard lock(self.mutex);
    self.received.push_back(method + " " + name);
    const auto unit = self.units.find(name);
    if (unit == self.units.end()) {
        return sd_bus_error_setf(error, "org.freedesktop.systemd1.NoSuchUnit", "Unit %s not found.", name);
    }
    // Checked before any state changes, so a refused call leaves the unit as it was. needsAgent
    // refuses only calls whose message lacks the flag allowing interactive authorisation.
    if (unit->second.refuse ||
        (unit->second.needsAgent && sd_bus_message_get_allow_interactive_authorization(call) == 0)) {
        return sd_bus_error_set_const(error, "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
                                      "Interactive authentication required.");
    }
    if (method == "StopUnit") {
        // A stop does not finish here: it refills the counter, and later reads of ActiveState
        // count it down to "inactive".
        unit->second.activeState = "deactivating";
        unit->second.stopQueriesLeft = unit->second.stopQueries;
    } else {
        // Start and restart both take effect at once and set the same process id, replacing one
        // given by the test.
        unit->second.activeState = "active";
        unit->second.mainPid = 4321;
    }
    // The job path is fixed and no object is registered there, so progress can be followed only
    // through the unit's properties.
    return sd_bus_reply_method_return(call, "o", "/org/freedesktop/systemd1/job/1");
}

// Accepts a path by its form, not by whether the unit is in the map. Unknown units therefore reach
// unitProperty, which answers "not-found" and "inactive" for them instead of a missing object.
int findUnit(sd_bus*, const char* path, const char*, void* userdata, void** found, sd_bus_error*) {
    *found = userdata;
    return unitName(path).empty() ? 0 : 1;
}

// Getter for all properties of both unit interfaces, chosen by property name. Reading is not free
// of effects: it records some reads, and reading ActiveState moves a stop forward.
int unitProperty(sd_bus*, const char* path, const char*, const char* property, sd_bus_message* reply,
                 void* userdata, sd_bus_error* error) {
    SystemdStandIn& self = standIn(userdata);
    std::lock_guard lock(self.mutex);
    const auto unit = self.units.find(unitName(path));
    const bool known = unit != self.units.end();
    const std::string_view name = property;
    if (name == "LoadState") {
        // The manager loads an installed unit when asked for it.
        const std::string fileName = "/" + unitName(path);
        bool installed = false;
        // The leading slash makes the whole file name match: "/etc/systemd/system/cron.service"
        // fits "cron.service", ".../anacron.service" does not. A path without a directory never
        // matches.
        for (const StandInUnitFile& file : self.unitFiles) installed = installed || file.path.ends_with(fileName);
        return sd_bus_message_append(reply, "s", known || installed ? "loaded" : "not-found");
    }
    // Defaults for a unit that is not in the map; the last line covers CanStart and CanStop. These
    // reads are not recorded, as the recording comes further down.
    if (!known) {
        if (name == "ActiveState") return sd_bus_message_append(reply, "s", "inactive");
        if (name == "MainPID") return sd_bus_message_append(reply, "u", 0u);
        if (name == "Requires") return sd_bus_message_append(reply, "as", 0);
        if (name == "ControlGroup") return sd_bus_message_append(reply, "s", "");
        return sd_bus_message_append(reply, "b", 0);
    }
    StandInUnit& u = unit->second;
    if (name == "ControlGroup") {
        self.groupsRead.push_back(unit->first);
        // A failed unit has no group either, while one that is "deactivating" still reports its
        // own.
        if (u.activeState == "inactive" || u.activeState == "failed" || u.groupPending) {
            return sd_bus_message_append(reply, "s", "");
        }
        const std::string group = u.controlGroup.empty() ? "/system.slice/" + unit->first : u.controlGroup;
        return sd_bus_message_append(reply, "s", group.c_str());
    }
    if (name == "ActiveState") {
        // The old count is compared, then lowered. With stopQueries at 2, the first two reads
        // after a stop see "deactivating" and the third sees "inactive" with the process id
        // cleared; with 0, the first read already sees "inactive".
        if (u.activeState == "deactivating" && u.stopQueriesLeft-- <= 0) {
            u.activeState = "inactive";
            u.mainPid = 0;
        }
        return sd_bus_message_append(reply, "s", u.activeState.c_str());
    }
    // Noted before the value is produced, so a MainPID read that fails is recorded as well.
    if (name == "MainPID" || name == "Requires") self.detailsRead.push_back(std::string(name) + " " + unit->first);
    if (name == "MainPID") {
        if (u.mainPidFails) return sd_bus_error_set_const(error, SD_BUS_ERROR_FAILED, "Property read failed.");
        return sd_bus_message_append(reply, "u", u.mainPid);
    }
    if (name == "CanStart") return sd_bus_message_append(reply, "b", static_cast<int>(u.canStart));
    if (name == "CanStop") return sd_bus_message_append(reply, "b", static_cast<int>(u.canStop));
    // Only Requires is left at this point. A property added to a vtable needs its own branch
    // above, or it would be answered with this string array.
    sd_bus_message_open_container(reply, 'a', "s");
    for (const std::string& required : u.requirements) sd_bus_message_append(reply, "s", required.c_str());
    return sd_bus_message_close_container(reply);
}

constexpr const char* kSessionPrefix = "/org/freedesktop/login1/session";

int listSessions(sd_bus_message* call, void* userdata, sd_bus_error*) {
    SystemdStandIn& self = standIn(userdata);
    std::lock_guard lock(self.mutex);
    sd_bus_message* reply = nullptr;
    sd_bus_message_new_method_return(call, &reply);
    sd_bus_message_open_container(reply, 'a', "(susso)");
    for (const StandInSession& session : self.sessions) {
        // D-Bus escaping writes a leading digit as _3 and the digit, so session "12" gets
        // ".../session/_312". This holds for ids that start with a digit.
        const std::string path = std::string(kSessionPrefix) + "/_3" + session.id;
        sd_bus_message_append(reply, "(susso)", session.id.c_str(), session.uid, session.user.c_str(), "seat0",
                              path.c_str());
    }
    sd_bus_message_close_container(reply);
    const int result = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return result;
}

// Undoes the path built in listSessions by cutting the prefix and the three characters "/_3". The
// path must have that start, since substr throws on a shorter one. The result points into
// sessions, so the caller has to hold the mutex while using it.
const StandInSession* sessionAt(SystemdStandIn& self, const char* path) {
    const std::string id = std::string(path).substr(std::string(kSessionPrefix).size() + 3);
    for (const StandInSession& session : self.sessions) {
        if (session.id == id) return &session;
    }
    return nullptr;
}

int findSession(sd_bus*, const char* path, const char*, void* userdata, void** found, sd_bus_error*) {
    *found = userdata;
    std::lock_guard lock(standIn(userdata).mutex);
    // The prefix test comes first because sessionAt relies on it.
    return std::string_view(path).starts_with(std::string(kSessionPrefix) + "/_3") &&
                   sessionAt(standIn(userdata), path) != nullptr
               ? 1
               : 0;
}

int sessionState(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                 sd_bus_error*) {
    SystemdStandIn& self = standIn(userdata);
    std::lock_guard lock(self.mutex);
    // Used without a null check: findSession has accepted the path before sd-bus calls this
    // getter, so a session must not be removed while clients read it.
    return sd_bus_message_append(reply, "s", sessionAt(self, path)->state.c_str());
}

const sd_bus_vtable kLoginManagerVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("ListSessions", "", "a(susso)", listSessions, 0),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kSessionVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("State", "s", sessionState, 0, 0),
    SD_BUS_VTABLE_END,
};

// The signatures here have to agree with what each handler reads and appends.
const sd_bus_vtable kManagerVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("ListUnitsByPatterns", "asas", "a(ssssssouso)", listUnitsByPatterns, 0),
    SD_BUS_METHOD("ListUnits", "", "a(ssssssouso)", listUnits, 0),
    SD_BUS_METHOD("Subscribe", "", "", subscribe, 0),
    SD_BUS_METHOD("ListUnitFiles", "", "a(ss)", listUnitFiles, 0),
    SD_BUS_METHOD("LoadUnit", "s", "o", loadUnit, 0),
    SD_BUS_METHOD("StartUnit", "ss", "o", controlUnit, 0),
    SD_BUS_METHOD("StopUnit", "ss", "o", controlUnit, 0),
    SD_BUS_METHOD("RestartUnit", "ss", "o", controlUnit, 0),
    SD_BUS_SIGNAL("UnitFilesChanged", "", 0),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kUnitVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("LoadState", "s", unitProperty, 0, 0),
    SD_BUS_PROPERTY("ActiveState", "s", unitProperty, 0, 0),
    SD_BUS_PROPERTY("CanStart", "b", unitProperty, 0, 0),
    SD_BUS_PROPERTY("CanStop", "b", unitProperty, 0, 0),
    SD_BUS_PROPERTY("Requires", "as", unitProperty, 0, 0),
    SD_BUS_VTABLE_END,
};

// A second interface on the same unit paths, registered with the same findUnit and getter.
const sd_bus_vtable kServiceVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("MainPID", "u", unitProperty, 0, 0),
    SD_BUS_PROPERTY("ControlGroup", "s", unitProperty, 0, 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

// Does not throw when the daemon cannot be started; the address stays empty and running() is
// false.
PrivateBus::PrivateBus() {
    std::string config = kConfig;
    // 8 is the length of "@SOCKET@".
    config.replace(config.find("@SOCKET@"), 8, directory_.path("bus"));
    directory_.write("bus.conf", config);
    int output[2];
    if (::pipe(output) != 0) return;
    // Taken before the fork so that the child can compare it with its parent later.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // The daemon ends with whatever started it, even one killed outright:
        // left behind, it would hold the test runner's output open.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl. If it died between fork and
        // prctl, the child has a new parent by now and ends itself.
        if (::getppid() != parent) ::_exit(0);
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        // --nofork keeps the daemon under pid_, which the destructor signals and waits for.
        // --print-address=1 writes to standard output, which is the pipe by now.
        const std::string configArgument = "--config-file=" + directory_.path("bus.conf");
        ::execlp("dbus-daemon", "dbus-daemon", configArgument.c_str(), "--nofork", "--print-address=1",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    // The daemon prints its address once it listens.
    char text[512] = {};
    std::size_t used = 0;
    // The address may arrive in pieces, so reading goes on until a newline, the end of the pipe or
    // 511 bytes.
    while (used < sizeof text - 1) {
        const ssize_t got = ::read(output[0], text + used, sizeof text - 1 - used);
        // Zero means the daemon ended, or could not be executed, before it finished the line. The
        // end shows only because the parent closed its own write end above.
        if (got <= 0) break;
        used += static_cast<std::size_t>(got);
        if (std::memchr(text, '\n', used) != nullptr) break;
    }
    ::close(output[0]);
    const std::string line(text, used);
    address_ = line.substr(0, line.find('\n'));
}

PrivateBus::~PrivateBus() {
    // Without a child pid_ is -1, and kill with -1 would signal every process the user may signal.
    // Otherwise waitpid reaps the daemon before directory_ is destroyed.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

SystemdStandIn::SystemdStandIn(const std::string& address, std::map<std::string, StandInUnit> initialUnits,
                               std::vector<StandInUnitFile> files, std::vector<StandInSession> initialSessions)
    : units(std::move(initialUnits)), unitFiles(std::move(files)), sessions(std::move(initialSessions)) {
    int error = 0;
    bus_ = lnx::openBus(address, error);
    if (!bus_) return;
    // The chain stops at the first failure and leaves serving() false. The names are requested
    // last, so the objects are in place once a client can reach them by name.
    if (sd_bus_add_object_vtable(bus_.get(), nullptr, "/org/freedesktop/systemd1",
                                 "org.freedesktop.systemd1.Manager", kManagerVtable, this) < 0 ||
        sd_bus_add_fallback_vtable(bus_.get(), nullptr, kUnitPrefix, "org.freedesktop.systemd1.Unit", kUnitVtable,
                                   findUnit, this) < 0 ||
        sd_bus_add_fallback_vtable(bus_.get(), nullptr, kUnitPrefix, "org.freedesktop.systemd1.Service",
                                   kServiceVtable, findUnit, this) < 0 ||
        sd_bus_add_object_vtable(bus_.get(), nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                 kLoginManagerVtable, this) < 0 ||
        sd_bus_add_fallback_vtable(bus_.get(), nullptr, kSessionPrefix, "org.freedesktop.login1.Session",
                                   kSessionVtable, findSession, this) < 0 ||
        sd_bus_request_name(bus_.get(), "org.freedesktop.systemd1", 0) < 0 ||
        sd_bus_request_name(bus_.get(), "org.freedesktop.login1", 0) < 0) {
        return;
    }
    serving_ = true;
    // Started last: from here on bus_ is used by this thread alone.
    thread_ = std::thread([this] { serve(); });
}

// The loop sees stop_ after at most one wait of 20 ms. Joining comes before the members are
// destroyed, as the thread uses the bus and the maps; after a failed setup there is no thread to
// join.
SystemdStandIn::~SystemdStandIn() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void SystemdStandIn::serve() {
    while (!stop_) {
        // sd-bus belongs to this thread: signals are sent from here.
        if (announcementsDue_ > 0) {
            sd_bus_emit_signal(bus_.get(), "/org/freedesktop/systemd1", "org.freedesktop.systemd1.Manager",
                               "UnitFilesChanged", "");
            sd_bus_flush(bus_.get());
            // Lowered only after the flush, because announceUnitFilesChanged waits for zero and
            // may return then.
            --announcementsDue_;
            continue;
        }
        const int processed = sd_bus_process(bus_.get(), nullptr);
        if (processed < 0) break;
        // Something was handled and more may be queued, so it tries again before waiting.
        if (processed > 0) continue;
        // The time is in microseconds, so 20 ms. Setting stop_ or announcementsDue_ does not wake
        // the wait, so this limit is what gets them noticed.
        sd_bus_wait(bus_.get(), 20'000);
    }
}

// Returns a copy made under the lock, since the serving thread may change the unit at any time. An
// unknown name throws std::out_of_range.
StandInUnit SystemdStandIn::unit(const std::string& name) {
    std::lock_guard lock(mutex);
    return units.at(name);
}

std::vector<std::string> SystemdStandIn::calls() {
    std::lock_guard lock(mutex);
    // Copied under the lock, because a handler may be appending and move the vector's storage.
    return received;
}

std::vector<std::string> SystemdStandIn::groupReads() {
    std::lock_guard lock(mutex);
    return groupsRead;
}

std::vector<std::string> SystemdStandIn::detailReads() {
    std::lock_guard lock(mutex);
    return detailsRead;
}

void SystemdStandIn::announceUnitFilesChanged() {
    // Only the counter crosses threads; serve() sends one signal for each count. Without a serving
    // thread the wait below ends at once.
    ++announcementsDue_;
    while (announcementsDue_ > 0 && serving_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace vtl::test
