#pragma once

#include <sys/types.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "linux/SystemBus.h"
#include "tests/linux/LinuxFixtures.h"

// A private message bus and small stand-ins of systemd's manager and of
// logind on it, so that the service and session providers speak the real
// D-Bus protocol in a test: the test starts dbus-daemon on a socket in its
// own directory, serves the manager's list, load, start, stop and restart
// calls, the units' properties and logind's session list from a thread, and
// stops both by their ids.

namespace vtl::test {

struct StandInUnit {
    std::string description;
    std::string activeState = "inactive";
    std::uint32_t mainPid = 0;
    std::vector<std::string> requirements;
    bool canStart = true;
    bool canStop = true;
    bool refuse = false;        // every control call needs authorisation
    bool needsAgent = false;    // control calls need a caller that lets polkit ask
    bool mainPidFails = false;  // reading MainPID answers an error
    int stopQueries = 2;        // state reads that see "deactivating" after each stop
    int stopQueriesLeft = 0;    // of those, still to come
    std::string controlGroup;   // reported while the unit is not inactive; "" means /system.slice/<name>
    bool groupPending = false;  // reports no group although active, as a unit still being set up may
};

// An installed unit file as ListUnitFiles reports it.
struct StandInUnitFile {
    StandInUnitFile(const char* filePath, const char* fileState = "disabled") : path(filePath), state(fileState) {}
    StandInUnitFile(std::string filePath, const char* fileState = "disabled")
        : path(std::move(filePath)), state(fileState) {}
    std::string path;
    std::string state;
};

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return address_; }
    bool running() const { return pid_ > 0 && !address_.empty(); }

private:
    TemporaryTree directory_;
    pid_t pid_ = -1;
    std::string address_;
};

struct StandInSession {
    std::string id;
    std::uint32_t uid = 0;
    std::string user;
    std::string state;
};

class SystemdStandIn {
public:
    SystemdStandIn(const std::string& address, std::map<std::string, StandInUnit> units,
                   std::vector<StandInUnitFile> unitFiles, std::vector<StandInSession> sessions = {});
    ~SystemdStandIn();
    SystemdStandIn(const SystemdStandIn&) = delete;
    SystemdStandIn& operator=(const SystemdStandIn&) = delete;

    bool serving() const { return serving_; }
    StandInUnit unit(const std::string& name);
    // Manager calls received, as "StartUnit nginx.service".
    std::vector<std::string> calls();
    // Reads of a unit's main process and requirements, as "MainPID cron.service".
    std::vector<std::string> detailReads();
    // Reads of a unit's control group, by unit name.
    std::vector<std::string> groupReads();
    // Says on the bus, as the manager does after an install, that unit
    // files changed; returns once the signal is sent.
    void announceUnitFilesChanged();

    // Used by the bus callbacks, on the serving thread.
    std::mutex mutex;
    std::map<std::string, StandInUnit> units;
    std::vector<StandInUnitFile> unitFiles;
    std::vector<StandInSession> sessions;
    std::vector<std::string> received;
    std::vector<std::string> detailsRead;
    std::vector<std::string> groupsRead;
    bool answerLists = true;  // false: the unit list call gets no reply, like a manager stuck in a reload
    bool knowsPatterns = true;  // false: a manager before systemd 230, without ListUnitsByPatterns

private:
    void serve();

    lnx::BusConnection bus_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> serving_{false};
    std::atomic<int> announcementsDue_{0};
    std::thread thread_;
};

}  // namespace vtl::test
