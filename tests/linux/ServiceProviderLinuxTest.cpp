#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>

#include "core/ActionEventQueue.h"
#include "linux/ServiceProviderLinux.h"
#include "tests/linux/SystemdStandIn.h"
#include "tests/support/LogCapture.h"

namespace vtl::lnx {
namespace {

using test::StandInUnit;

// The provider against the stand-in manager on a private bus.
class ServiceProviderLinuxTest : public ::testing::Test {
protected:
    // The first table holds the units the manager has loaded, the second the unit files installed
    // on disk. cron.service is in both and must be listed once; backup.service and
    // avahi-daemon.service are installed but not loaded. The template, the timer, the sshd alias
    // and the link named dbus-org are there to be left out of the list.
    ServiceProviderLinuxTest()
        : manager(bus.address(),
                  {{"cron.service", running("Regular background program processing daemon", 611, {"sysinit.target"})},
                   {"nginx.service", stopped("A high performance web server")},
                   {"cups.socket", running("CUPS Scheduler", 0, {})},
                   {"locked.service", locked()},
                   {"sealed.service", sealed()},
                   {"pidless.service", pidUnreadable()},
                   {"agent.service", needsAgent()},
                   {"flush.service", slowToStop()}},
                  {"/lib/systemd/system/cron.service", "/lib/systemd/system/backup.service",
                   "/lib/systemd/system/getty@.service", "/lib/systemd/system/fstrim.timer",
                   {"/lib/systemd/system/sshd.service", "alias"},
                   {unitFiles.path("lib/avahi-daemon.service"), "enabled"},
                   {unitFiles.path("etc/dbus-org.freedesktop.Avahi.service"), "enabled"}}) {
        // The queue is one instance for the whole program, so events of an earlier test would
        // otherwise be counted by this one.
        ActionEventQueue::instance().drain();
        // How systemd before 250 listed an alias: as the link, "enabled".
        unitFiles.write("lib/avahi-daemon.service", "[Service]\n");
        std::filesystem::create_directories(unitFiles.path("etc"));
        // The link's target is relative to the directory the link is in: from etc, "../lib" leads
        // to the file written just above. The provider has to see that this path is a link to tell
        // the alias from the unit, since both are reported as "enabled".
        std::filesystem::create_symlink("../lib/avahi-daemon.service",
                                        unitFiles.path("etc/dbus-org.freedesktop.Avahi.service"));
    }

    // A `pid` of 0 stands for a unit without a main process to report, as the socket has.
    static StandInUnit running(const char* description, std::uint32_t pid, std::vector<std::string> requirements) {
        StandInUnit unit;
        unit.description = description;
        unit.activeState = "active";
        unit.mainPid = pid;
        unit.requirements = std::move(requirements);
        return unit;
    }
    static StandInUnit stopped(const char* description) {
        StandInUnit unit;
        unit.description = description;
        return unit;
    }
    // Still stopping when the provider's stop wait has run out.
    static StandInUnit slowToStop() {
        StandInUnit unit = running("A service that flushes its work before it stops", 88, {});
        // The number has to outlast the provider's wait: the test that stops this unit expects it
        // to be "deactivating" still when control() returns.
        unit.stopQueries = 1000;
        return unit;
    }
    // Active, so there is nothing to start, and not stoppable, so neither a stop nor a restart may
    // be offered.
    static StandInUnit sealed() {
        StandInUnit unit = running("A unit that refuses manual stops", 77, {});
        unit.canStop = false;
        return unit;
    }
    // The manager turns a request for this unit down, which control() has to report as needing
    // elevation.
    static StandInUnit locked() {
        StandInUnit unit = stopped("Needs an administrator");
        unit.refuse = true;
        return unit;
    }
    // Fails the read of the main process alone; the unit's requirements can still be read, so one
    // failed detail must not spoil the other.
    static StandInUnit pidUnreadable() {
        StandInUnit unit = running("Its main process cannot be read", 0, {});
        unit.mainPidFails = true;
        return unit;
    }
    static StandInUnit needsAgent() {
        StandInUnit unit = stopped("Started once an administrator confirms");
        unit.needsAgent = true;
        return unit;
    }

    // Each call makes a new provider that remembers nothing of earlier passes. A test about what
    // is kept between passes has to hold on to one provider. `mayManage` is captured by value
    // because the provider uses the function after this call has returned.
    ServiceProviderLinux provider(bool mayManage = true) {
        return ServiceProviderLinux(bus.address(), [mayManage] { return mayManage; });
    }

    // These checks are here and not in the constructor because a fatal failure in SetUp() keeps
    // the test body from running, while a constructor cannot use ASSERT at all.
    void SetUp() override {
        ASSERT_TRUE(bus.running()) << "dbus-daemon did not start";
        ASSERT_TRUE(manager.serving());
    }

    // The order of these members matters: the manager's initializer uses the bus address and the
    // paths of the unit files, so both must be built before it. Destruction runs the other way, so
    // the manager goes while its bus is still there.
    test::PrivateBus bus;
    test::TemporaryTree unitFiles;
    test::SystemdStandIn manager;
};

// The pointer leads into `services` and is good only as long as that vector. On the result of a
// call such as named(listing.enumerate(), ...) it must be used within the same statement; to keep
// it longer, store the list first. Null when no service has that name.
const ServiceInfo* named(const std::vector<ServiceInfo>& services, const std::string& name) {
    for (const ServiceInfo& service : services) {
        if (service.name == name) return &service;
    }
    return nullptr;
}

// The expected order is two runs, each sorted by name: the seven loaded services from agent to
// sealed, then the two that are merely installed, avahi-daemon and backup. One sort over the whole
// list would put avahi-daemon second.
TEST_F(ServiceProviderLinuxTest, ListsLoadedServicesThenInstalledOnes) {
    ServiceProviderLinux listing = provider();
    const std::vector<ServiceInfo> services = listing.enumerate();
    EXPECT_EQ(listing.lastEnumerationStatus(), MetricStatus::Available);
    std::vector<std::string> names;
    for (const ServiceInfo& service : services) names.push_back(service.name);
    // Sockets, units that are not found, templates and other names of a
    // unit (aliases) are no services.
    EXPECT_EQ(names, (std::vector<std::string>{"agent.service", "cron.service", "flush.service", "locked.service",
                                               "nginx.service", "pidless.service", "sealed.service",
                                               "avahi-daemon.service", "backup.service"}));
    const ServiceInfo& cron = *named(services, "cron.service");
    EXPECT_EQ(cron.displayName, "Regular background program processing daemon");
    EXPECT_EQ(cron.state, "Running");
    EXPECT_EQ(named(services, "nginx.service")->state, "Stopped");
    EXPECT_EQ(named(services, "backup.service")->state, "Stopped");
    // A unit that is not loaded has no description from the manager, so its own name is shown.
    EXPECT_EQ(named(services, "backup.service")->displayName, "backup.service");
}

// A unit's main process and requirements cost the manager a call each:
// read only for the service whose panel is open, which asks for its actions.
TEST_F(ServiceProviderLinuxTest, ReadsDetailsOnlyOfTheServiceWhosePanelIsOpen) {
    ServiceProviderLinux listing = provider();
    const std::vector<ServiceInfo> unwatched = listing.enumerate();
    EXPECT_TRUE(manager.detailReads().empty());
    const ServiceInfo& running = *named(unwatched, "cron.service");
    EXPECT_EQ(running.pid.status, MetricStatus::Unavailable);
    EXPECT_EQ(running.dependenciesStatus, MetricStatus::Unavailable);
    // The state in the list is enough to tell that a stopped unit has no main process, so this is
    // NotSupported without a read. For the running unit above it is Unavailable: there is a
    // process, but nobody has asked for it.
    EXPECT_EQ(named(unwatched, "nginx.service")->pid.status, MetricStatus::NotSupported);
    EXPECT_EQ(named(unwatched, "backup.service")->dependenciesStatus, MetricStatus::Unavailable);

    struct Case {
        const char* watched;
        MetricStatus pidStatus;
        std::uint32_t pid;
        std::vector<std::string> dependencies;
    };
    const Case cases[] = {
        {"cron.service", MetricStatus::Available, 611, {"sysinit.target"}},
        {"nginx.service", MetricStatus::NotSupported, 0, {}},
        // A failed read is the provider's failure, not a refusal.
        {"pidless.service", MetricStatus::ProviderError, 0, {}},
        // Installed but not loaded: loaded to read it.
        {"backup.service", MetricStatus::NotSupported, 0, {}},
    };
    for (const Case& c : cases) {
        // This call is what marks the service as the one being watched; the next enumerate() reads
        // its details. All cases share one provider, so each also checks that the service watched
        // before goes back to Unavailable.
        listing.queryActions(c.watched);
        // Counted after queryActions(), so that only reads made by the pass itself are examined
        // below.
        const std::size_t readsBefore = manager.detailReads().size();
        const std::vector<ServiceInfo> services = listing.enumerate();
        const ServiceInfo& watched = *named(services, c.watched);
        EXPECT_EQ(watched.pid.status, c.pidStatus) << c.watched;
        // The value means something only with the status Available, so it is not compared in the
        // other cases.
        if (c.pidStatus == MetricStatus::Available) {
            EXPECT_EQ(watched.pid.value, c.pid) << c.watched;
        }
        EXPECT_EQ(watched.dependenciesStatus, MetricStatus::Available) << c.watched;
        EXPECT_EQ(watched.dependencies, c.dependencies) << c.watched;
        for (const ServiceInfo& other : services) {
            if (other.name != c.watched) {
                EXPECT_EQ(other.dependenciesStatus, MetricStatus::Unavailable) << other.name;
            }
        }
        const std::vector<std::string> reads = manager.detailReads();
        for (std::size_t i = readsBefore; i < reads.size(); ++i) {
            // Each record ends in a space and the unit's name. Matching the space too keeps a
            // longer name with the same ending from passing as the watched unit.
            EXPECT_TRUE(reads[i].ends_with(std::string(" ") + c.watched)) << reads[i];
        }
    }
}

// Unit files change with installs: one pass in a minute reads them, each
// pass lists only the service units.
TEST_F(ServiceProviderLinuxTest, ReadsUnitFilesOnceAMinuteAndOnlyServiceUnits) {
    ServiceProviderLinux listing = provider();
    const std::vector<ServiceInfo> first = listing.enumerate();
    const std::vector<ServiceInfo> second = listing.enumerate();
    EXPECT_EQ(second.size(), first.size());
    EXPECT_NE(named(second, "backup.service"), nullptr);
    // The first pass subscribes to the manager's signals, lists the loaded units and reads the
    // unit files. The second asks for the loaded units alone, yet still lists backup.service,
    // which it can know only from the files read in the first.
    EXPECT_EQ(manager.calls(), (std::vector<std::string>{"Subscribe", "ListUnitsByPatterns", "ListUnitFiles",
                                                         "ListUnitsByPatterns"}));
}

// An install says so on the bus: the next pass reads the unit files again
// and lists the new service, without waiting for the minute.
TEST_F(ServiceProviderLinuxTest, ReadsUnitFilesAgainWhenTheManagerSaysTheyChanged) {
    ServiceProviderLinux listing = provider();
    // This pass also makes the provider read the unit files and subscribe. Without it the reading
    // further down would be a first one and would prove nothing about the signal.
    ASSERT_EQ(named(listing.enumerate(), "postgresql.service"), nullptr);
    {
        std::lock_guard lock(manager.mutex);
        manager.unitFiles.emplace_back("/lib/systemd/system/postgresql.service");
    }
    manager.announceUnitFilesChanged();
    // The signal crosses the bus daemon on its own time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool listed = false;
    // Passes made before the signal arrives still work from the old files, hence the polling. The
    // limit of 5 s is well below the minute after which the files would be read anyway, so success
    // here has to come from the signal.
    while (!listed && std::chrono::steady_clock::now() < deadline) {
        listed = named(listing.enumerate(), "postgresql.service") != nullptr;
    }
    EXPECT_TRUE(listed);
    const std::vector<std::string> calls = manager.calls();
    // One reading in the first pass and one after the signal, however many passes the loop needed.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ListUnitFiles"), 2);
}

// systemd before 230 has no ListUnitsByPatterns: the whole unit list, with
// the services picked out here.
TEST_F(ServiceProviderLinuxTest, AnOlderManagerListsEveryUnit) {
    {
        // The lock is confined to this block so that the test does not hold the mutex while the
        // manager has to answer.
        std::lock_guard lock(manager.mutex);
        manager.knowsPatterns = false;
    }
    ServiceProviderLinux listing = provider();
    test::LogCapture log;
    const std::vector<ServiceInfo> services = listing.enumerate();
    EXPECT_EQ(listing.lastEnumerationStatus(), MetricStatus::Available);
    EXPECT_NE(named(services, "cron.service"), nullptr);
    // With patterns the manager leaves sockets out; in the whole list cups.socket comes back and
    // the provider has to drop it.
    EXPECT_EQ(named(services, "cups.socket"), nullptr);
    EXPECT_EQ(named(services, "ghost.service"), nullptr);
    // A manager without the newer call is an expected case, so falling back to the older one must
    // leave no log entry.
    EXPECT_TRUE(log.entries().empty());
}

// A manager that does not answer (a reload, an upgrade) costs a pass 2 s at
// most, not sd-bus's 25 s, and reads as the provider's failure.
TEST_F(ServiceProviderLinuxTest, AManagerThatDoesNotAnswerFailsTheListInTwoSeconds) {
    {
        std::lock_guard lock(manager.mutex);
        manager.answerLists = false;
    }
    ServiceProviderLinux listing = provider();
    test::LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(listing.enumerate().empty());
    // The bound lies between the 2 s aimed at and the 25 s of sd-bus: a slow machine passes, a
    // call left at the library's own timeout does not.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(listing.lastEnumerationStatus(), MetricStatus::ProviderError);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_TRUE(log.entries()[0].starts_with("ERROR services: Listing services failed (")) << log.entries()[0];
}

TEST_F(ServiceProviderLinuxTest, OffersWhatTheUnitAndTheManagerAllow) {
    struct Case {
        const char* unit;
        bool mayManage;
        bool start, stop, restart;
    };
    // What is offered follows the unit's state and the right to manage together. Running
    // cron.service gets stop and restart but no start, stopped nginx.service gets a start alone,
    // and without the right to manage cron.service gets nothing. A unit the manager does not know
    // is offered nothing either.
    const Case cases[] = {
        {"cron.service", true, false, true, true},     {"nginx.service", true, true, false, false},
        {"cron.service", false, false, false, false},  {"sealed.service", true, false, false, false},
        {"missing.service", true, false, false, false},
    };
    for (const Case& c : cases) {
        const ServiceActionSet actions = provider(c.mayManage).queryActions(c.unit);
        EXPECT_EQ(actions.canStart, c.start) << c.unit << " " << c.mayManage;
        EXPECT_EQ(actions.canStop, c.stop) << c.unit << " " << c.mayManage;
        EXPECT_EQ(actions.canRestart, c.restart) << c.unit << " " << c.mayManage;
    }
}

TEST_F(ServiceProviderLinuxTest, StartStopAndRestartThroughTheManager) {
    ServiceProviderLinux services = provider();
    test::LogCapture log;
    struct Step {
        const char* unit;
        const char* operation;
        const char* message;
        const char* stateAfter;
    };
    // The steps build on each other and must stay in this order: the second start finds
    // nginx.service running because the first started it, and the second stop finds it stopped by
    // the first. A request that is already fulfilled counts as a success.
    const Step steps[] = {
        {"nginx.service", "start", "Service started", "active"},
        {"nginx.service", "start", "Service is already running", "active"},
        {"nginx.service", "stop", "Service stopped", "inactive"},  // after the wait saw it stop
        {"nginx.service", "stop", "Service is not running", "inactive"},
        {"cron.service", "restart", "Service started", "active"},
    };
    for (const Step& step : steps) {
        const ActionResult result = services.control(step.unit, step.operation);
        EXPECT_TRUE(result.success) << step.operation;
        EXPECT_FALSE(result.requiresElevation) << step.operation;
        EXPECT_EQ(result.message, step.message) << step.operation;
        EXPECT_EQ(manager.unit(step.unit).activeState, step.stateAfter) << step.operation;
    }
    // Three calls for five steps: the repeated start and the repeated stop are answered from the
    // unit's state and never reach the manager.
    EXPECT_EQ(manager.calls(), (std::vector<std::string>{"StartUnit nginx.service", "StopUnit nginx.service",
                                                         "RestartUnit cron.service"}));
    // User actions are recorded even when there was nothing to do, so both starts are logged and
    // the queue below holds five events, one for each step. Index 2 is the first stop.
    EXPECT_EQ(log.count("INFO services: Service 'nginx.service' start by user action"), 2u);
    EXPECT_TRUE(log.contains("INFO services: Service 'cron.service' restart by user action"));
    const auto events = ActionEventQueue::instance().drain();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[2].category, "services");
    EXPECT_EQ(events[2].message, "Service 'nginx.service' stop by user action");
}

TEST_F(ServiceProviderLinuxTest, AStopThatOutlastsTheWaitSaysTheServiceIsStillStopping) {
    ServiceProviderLinux services = provider();
    const ActionResult result = services.control("flush.service", "stop");
    // Success means that the request was accepted, not that the service has stopped; the message
    // carries the difference.
    EXPECT_TRUE(result.success) << "the manager took the request";
    EXPECT_EQ(result.message, "Stop requested; the service is still stopping");
    EXPECT_EQ(manager.unit("flush.service").activeState, "deactivating");
}

TEST_F(ServiceProviderLinuxTest, RefusalsAndMistakesAreReportedNotLogged) {
    struct Case {
        const char* unit;
        const char* operation;
        bool requiresElevation;
        const char* message;
    };
    const Case cases[] = {
        {"locked.service", "start", true, "Access denied: starting this service requires elevation"},
        {"missing.service", "start", false, "Access denied: controlling this service requires elevation"},
        {"missing.service", "stop", false, "Access denied: controlling this service requires elevation"},
        {"cron.service", "pause", false, "Unknown operation"},
    };
    ServiceProviderLinux services = provider();
    test::LogCapture log;
    for (const Case& c : cases) {
        const ActionResult result = services.control(c.unit, c.operation);
        EXPECT_FALSE(result.success) << c.unit << " " << c.operation;
        EXPECT_EQ(result.requiresElevation, c.requiresElevation) << c.unit << " " << c.operation;
        EXPECT_EQ(result.message, c.message) << c.unit << " " << c.operation;
    }
    // A refused request changed nothing, so it must not appear as a user action in the log or in
    // the event queue. The queue check relies on the fixture having drained it.
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(ActionEventQueue::instance().drain().empty());
    EXPECT_EQ(manager.unit("cron.service").activeState, "active");
}

// With a polkit agent to ask an administrator, the manager grants what it
// would refuse to a caller that does not let it ask.
TEST_F(ServiceProviderLinuxTest, ControlLetsPolkitAskThroughAnAgent) {
    const ActionResult result = provider().control("agent.service", "start");
    EXPECT_TRUE(result.success) << result.message;
    EXPECT_EQ(manager.unit("agent.service").activeState, "active");
    // The start has queued an event; it is removed because the queue is shared with tests that do
    // not use this fixture.
    ActionEventQueue::instance().drain();
}

// dbus but no systemd (OpenRC, runit, a container with a bus): one INFO line,
// not an ERROR every pass, and a list that reads as not available.
TEST(ServiceProviderLinuxNoBusTest, ABusWithoutAServiceManager) {
    test::PrivateBus bus;
    ASSERT_TRUE(bus.running()) << "dbus-daemon did not start";
    ServiceProviderLinux services(bus.address(), [] { return true; });
    test::LogCapture log;
    EXPECT_TRUE(services.enumerate().empty());
    // The second pass is what shows that the line is logged once for a provider and not once for a
    // pass.
    EXPECT_TRUE(services.enumerate().empty());
    EXPECT_EQ(services.lastEnumerationStatus(), MetricStatus::Unavailable);
    EXPECT_EQ(log.count("INFO services: No service manager on the system bus (no systemd); services are not listed"),
              1u);
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST(ServiceProviderLinuxNoBusTest, AContainerWithoutASystemBus) {
    test::TemporaryTree empty;
    // Nothing ever creates this socket in the empty directory, so connecting to it fails just as
    // it does where no bus is installed.
    ServiceProviderLinux services("unix:path=" + empty.path("system_bus_socket"), [] { return true; });
    test::LogCapture log;
    EXPECT_TRUE(services.enumerate().empty());
    EXPECT_TRUE(services.enumerate().empty());
    EXPECT_EQ(services.lastEnumerationStatus(), MetricStatus::Unavailable);
    EXPECT_EQ(log.count("INFO services: No system bus to reach the service manager; services are not listed"), 1u);
    // The provider is told it may manage services, yet without a bus there is no unit state to go
    // by, so no action is offered and control() refuses.
    const ServiceActionSet none = services.queryActions("cron.service");
    EXPECT_FALSE(none.canStart || none.canStop || none.canRestart);
    const ActionResult refused = services.control("cron.service", "start");
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.message, "Access denied: service management requires sufficient privileges");
}

// This machine's own system bus, or (in a container) its absence.
TEST(ServiceProviderLinuxNoBusTest, ThisMachine) {
    ServiceProviderLinux services;
    test::LogCapture log;
    const std::vector<ServiceInfo> listed = services.enumerate();
    // What a real machine runs is unknown, so little can be asserted. Without the usual socket the
    // list must be empty and the reason logged once; with it, whatever is listed must be a service
    // unit.
    if (::access("/run/dbus/system_bus_socket", F_OK) != 0) {
        EXPECT_TRUE(listed.empty());
        EXPECT_EQ(log.count("INFO services: No system bus to reach the service manager; services are not listed"), 1u);
    }
    for (const ServiceInfo& service : listed) EXPECT_TRUE(service.name.ends_with(".service")) << service.name;
}

}  // namespace
}  // namespace vtl::lnx

namespace vtl::lnx {
namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;
constexpr std::uint64_t kMiB = 1024 * 1024;

// Services measured by their control groups, in the server fixture's
// unified hierarchy.
class ServiceGroupsTest : public ::testing::Test {
protected:
    ServiceGroupsTest()
        : machine("server"),
          manager(bus.address(),
                  {{"nginx.service", active("A high performance web server")},
                   {"postgresql.service", active("PostgreSQL database server")},
                   {"cron.service", active("Regular background program processing daemon")},
                   {"backup.service", test::StandInUnit{}}},
                  {"/lib/systemd/system/fstrim.service"}) {
        sources.procRoot = machine.proc();
        sources.sysRoot = machine.sys();
        // The provider reads the time through the fixture, so adding to `nowNs` is how a test lets
        // time pass. The function refers to the fixture itself, so a provider that uses it must
        // not outlive the fixture.
        sources.steadyNs = [this] { return nowNs; };
    }

    static test::StandInUnit active(const char* description) {
        test::StandInUnit unit;
        unit.description = description;
        unit.activeState = "active";
        return unit;
    }

    void SetUp() override {
        ASSERT_TRUE(bus.running()) << "dbus-daemon did not start";
        ASSERT_TRUE(manager.serving());
    }

    // Takes the manager's mutex for the change; the provider learns of the new state at its next
    // enumerate().
    void setActiveState(const std::string& name, const char* state) {
        std::lock_guard lock(manager.mutex);
        manager.units.at(name).activeState = state;
    }

    test::FixtureTreeCopy machine;
    test::PrivateBus bus;
    test::SystemdStandIn manager;
    LinuxSources sources;
    std::int64_t nowNs = 10 * kSecondNs;
};

TEST_F(ServiceGroupsTest, ProcessorMemoryAndTasksOfEachRunningService) {
    ServiceProviderLinux provider(bus.address(), [] { return true; }, sources);
    const std::vector<ServiceInfo> first = provider.enumerate();
    const ServiceInfo& nginx = *named(first, "nginx.service");
    EXPECT_DOUBLE_EQ(nginx.cpuSeconds.value, 9.0);
    EXPECT_EQ(nginx.cpuPercent.status, MetricStatus::Unavailable);  // no earlier pass
    EXPECT_EQ(nginx.memoryBytes.value, 70 * kMiB);
    EXPECT_EQ(nginx.tasks.value, 5u);
    EXPECT_EQ(named(first, "postgresql.service")->memoryBytes.value, 256 * kMiB);
    // A group without files: the reason, never 0.
    const ServiceInfo& cron = *named(first, "cron.service");
    EXPECT_EQ(cron.cpuSeconds.status, MetricStatus::Unavailable);
    EXPECT_EQ(cron.memoryBytes.status, MetricStatus::Unavailable);
    EXPECT_EQ(cron.tasks.status, MetricStatus::Unavailable);
    // These two are not running and so have no group to measure: NotSupported. cron.service above
    // is running and should have figures that cannot be read: Unavailable.
    for (const char* stopped : {"backup.service", "fstrim.service"}) {
        EXPECT_EQ(named(first, stopped)->cpuPercent.status, MetricStatus::NotSupported) << stopped;
        EXPECT_EQ(named(first, stopped)->memoryBytes.status, MetricStatus::NotSupported) << stopped;
    }

    for (const char* service : {"nginx.service", "postgresql.service"}) {
        const std::string stat = std::string("sys/fs/cgroup/system.slice/") + service + "/cpu.stat";
        machine.advance(stat, stat + "-1s-later");
    }
    // The clock has to move along with the counters, since the rate is processor time used divided
    // by time passed. Over this one second, 50% stands for 0.5 s of processor time and 25% for
    // 0.25 s.
    nowNs += kSecondNs;
    const std::vector<ServiceInfo> second = provider.enumerate();
    EXPECT_NEAR(named(second, "nginx.service")->cpuPercent.value, 50.0, 1e-9);
    EXPECT_NEAR(named(second, "postgresql.service")->cpuPercent.value, 25.0, 1e-9);
    EXPECT_TRUE(named(second, "postgresql.service")->cpuPercent.available());
    // Each group was asked for once.
    std::vector<std::string> reads = manager.groupReads();
    // Sorted because the order of asking is not part of what is tested. Three names after two
    // passes show that groups are remembered, cron.service's without files included, and that
    // services which are not running are not asked about.
    std::sort(reads.begin(), reads.end());
    EXPECT_EQ(reads, (std::vector<std::string>{"cron.service", "nginx.service", "postgresql.service"}));
}

// A restart makes a new group: its processor time starts again from 0, or
// the unit is seen stopped in between, or its directory is another by the
// next pass although its count is already past the old group's; each way the
// group is asked for again and no rate is taken across the two groups.
TEST_F(ServiceGroupsTest, AskedAgainAfterARestart) {
    ServiceProviderLinux provider(bus.address(), [] { return true; }, sources);
    provider.enumerate();
    // Taken after the first pass has asked for the groups, so each restart below must add exactly
    // one to it.
    const std::size_t before = manager.groupReads().size();

    // The count falls from 9 s to 1000 µs, or 0.001 s. Processor time of one group never goes
    // down, so this must be a new group, and a difference taken here would give a negative rate.
    machine.write("sys/fs/cgroup/system.slice/nginx.service/cpu.stat", "usage_usec 1000\n");
    nowNs += kSecondNs;
    const std::vector<ServiceInfo> restarted = provider.enumerate();
    EXPECT_EQ(named(restarted, "nginx.service")->cpuPercent.status, MetricStatus::Unavailable);
    EXPECT_DOUBLE_EQ(named(restarted, "nginx.service")->cpuSeconds.value, 0.001);
    std::vector<std::string> reads = manager.groupReads();
    ASSERT_EQ(reads.size(), before + 1);
    EXPECT_EQ(reads.back(), "nginx.service");

    // This time the counters stay as they are, so being seen inactive for one pass is the only
    // sign of the restart. That pass asks for no group; the one after it does.
    setActiveState("postgresql.service", "inactive");
    EXPECT_EQ(named(provider.enumerate(), "postgresql.service")->tasks.status, MetricStatus::NotSupported);
    setActiveState("postgresql.service", "active");
    EXPECT_EQ(named(provider.enumerate(), "postgresql.service")->tasks.value, 9u);
    reads = manager.groupReads();
    ASSERT_EQ(reads.size(), before + 2);
    EXPECT_EQ(reads.back(), "postgresql.service");

    // Made while the old one still stands, so the two cannot share an inode.
    const std::string group = machine.path("sys/fs/cgroup/system.slice/nginx.service");
    std::filesystem::copy(group, group + ".new");
    // 2,000,000 µs is 2.0 s, more than the 0.001 s last read, so the count gives no hint of a
    // restart. Taken as one group, it would be 1.999 s used in 1 s, or 199.9%. Only the directory
    // being another one tells the two apart.
    machine.write("sys/fs/cgroup/system.slice/nginx.service.new/cpu.stat", "usage_usec 2000000\n");
    // The old directory has to go first, as a rename cannot replace a directory that still has
    // files in it.
    std::filesystem::remove_all(group);
    std::filesystem::rename(group + ".new", group);
    nowNs += kSecondNs;
    const std::vector<ServiceInfo> afresh = provider.enumerate();
    const ServiceInfo& remade = *named(afresh, "nginx.service");
    EXPECT_EQ(remade.cpuPercent.status, MetricStatus::Unavailable) << "not 199.9% across two groups";
    EXPECT_DOUBLE_EQ(remade.cpuSeconds.value, 2.0);
    reads = manager.groupReads();
    ASSERT_EQ(reads.size(), before + 3);
    EXPECT_EQ(reads.back(), "nginx.service");

    // From 2.0 s to 2.5 s within one second is 50%. The pass before gave the new group its
    // starting point, and the group is not asked for again.
    machine.write("sys/fs/cgroup/system.slice/nginx.service/cpu.stat", "usage_usec 2500000\n");
    nowNs += kSecondNs;
    EXPECT_NEAR(named(provider.enumerate(), "nginx.service")->cpuPercent.value, 50.0, 1e-9) << "the new group's rate";
    EXPECT_EQ(manager.groupReads().size(), before + 3);
}

// A running unit first seen without a group gets one once the manager names
// it, asked for again after a while rather than at every pass.
TEST_F(ServiceGroupsTest, AGroupNotYetNamedIsAskedForAgainLater) {
    {
        std::lock_guard lock(manager.mutex);
        manager.units.at("nginx.service").groupPending = true;
    }
    ServiceProviderLinux provider(bus.address(), [] { return true; }, sources);
    EXPECT_EQ(named(provider.enumerate(), "nginx.service")->memoryBytes.status, MetricStatus::Unavailable);
    {
        std::lock_guard lock(manager.mutex);
        manager.units.at("nginx.service").groupPending = false;
    }
    // Counts the reads of this one unit, since the other running services are asked for their
    // groups as well.
    const auto readsOfNginx = [&] {
        const std::vector<std::string> reads = manager.groupReads();
        return std::count(reads.begin(), reads.end(), "nginx.service");
    };
    // The manager could name the group by now, but only a second has passed since the first
    // question, so the provider does not ask and the figure stays Unavailable.
    nowNs += kSecondNs;
    EXPECT_EQ(named(provider.enumerate(), "nginx.service")->memoryBytes.status, MetricStatus::Unavailable);
    EXPECT_EQ(readsOfNginx(), 1) << "not at every pass";
    // Now 31 s after the first question, the provider asks a second time, gets the group and reads
    // its memory. The clock is the fixture's, so the test does not really wait.
    nowNs += 30 * kSecondNs;
    EXPECT_EQ(named(provider.enumerate(), "nginx.service")->memoryBytes.value, 70 * kMiB);
    EXPECT_EQ(readsOfNginx(), 2);
}

}  // namespace
}  // namespace vtl::lnx
