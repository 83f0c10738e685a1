/*
 * Checks how ServiceProviderWin lists, queries and controls services, comparing its answers with
 * what the service manager says when asked directly. The free helpers open handles of their own,
 * so expected states, counts and process names do not depend on the provider under test. A test
 * typically brings its service to a known state with driveTo or creates one through TestService,
 * then calls the provider and looks at the returned record or result, the captured log lines and
 * the events in ActionEventQueue. That queue is shared through instance(), so the fixture drains
 * it before a test and the tests drain it again between actions to count from zero.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/ActionEventQueue.h"
#include "tests/support/LogCapture.h"
#include "win/ServiceProviderWin.h"

// Runs against the real service manager of the test prefix. Spooler is
// started and stopped here and left in the state it was found in; the one
// service created here has a name of its own and is deleted again.

namespace vtl::win {
namespace {

constexpr wchar_t kSpooler[] = L"Spooler";
// "VtlSvcTest-ü": a non-ASCII name and display name show that both cross the
// boundary as UTF-16 and reach the record as UTF-8.
constexpr wchar_t kOwnServiceName[] = L"VtlSvcTest-\u00fc";
// U+00FC becomes the two bytes C3 BC in UTF-8. The provider has to return the name in this form
// and accept it again in queryActions and control.
constexpr char kOwnServiceNameUtf8[] = "VtlSvcTest-\xc3\xbc";
constexpr wchar_t kOwnDisplayName[] = L"Vantrel Pr\u00fcfdienst \u65e5\u672c";
// The literal is split after \xbc because a hex escape swallows every hex digit that follows, and
// the "fd" of "fdienst" would become part of it. The last two characters take three bytes each.
constexpr char kOwnDisplayNameUtf8[] = "Vantrel Pr\xc3\xbc" "fdienst \xe6\x97\xa5\xe6\x9c\xac";

// Gives 0 when the manager or the service cannot be opened or queried. The SERVICE_* states start
// at 1, so 0 matches no real state and a comparison with one simply fails.
DWORD currentState(const wchar_t* name) {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (manager == nullptr) return 0;
    DWORD state = 0;
    if (SC_HANDLE service = OpenServiceW(manager, name, SERVICE_QUERY_STATUS)) {
        SERVICE_STATUS status{};
        if (QueryServiceStatus(service, &status)) state = status.dwCurrentState;
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return state;
}

// Polls until the service settles in `state`; bounded, ten seconds.
bool waitForState(const wchar_t* name, DWORD state) {
    // 200 rounds of 50 ms make up the ten seconds; the queries themselves add a little. A service
    // that cannot be opened reads as 0 and uses up the whole wait before the result is false.
    for (int round = 0; round < 200; ++round) {
        if (currentState(name) == state) return true;
        Sleep(50);
    }
    return false;
}

// Brings a service to running or stopped through the manager directly, so
// that each test starts from a known state whatever the provider does.
bool driveTo(const wchar_t* name, DWORD wanted) {
    const DWORD state = currentState(name);
    // Nothing is requested when the goal already holds, so a start is not sent to a running
    // service.
    if (state == wanted) return true;
    // Let a pending transition finish before asking for the opposite one.
    if (state == SERVICE_START_PENDING) waitForState(name, SERVICE_RUNNING);
    if (state == SERVICE_STOP_PENDING) waitForState(name, SERVICE_STOPPED);
    // The state is read again because the wait may have reached the goal by itself: with RUNNING
    // wanted and START_PENDING found, the function ends here without sending a second start
    // request.
    if (currentState(name) == wanted) return true;
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (manager == nullptr) return false;
    if (SC_HANDLE service = OpenServiceW(manager, name, SERVICE_START | SERVICE_STOP)) {
        // A wanted state other than RUNNING leads to a stop request. Neither call's result is
        // looked at: the wait at the end decides, so a refused request shows up as false once the
        // wait has run out.
        if (wanted == SERVICE_RUNNING) {
            StartServiceW(service, 0, nullptr);
        } else {
            SERVICE_STATUS status{};
            ControlService(service, SERVICE_CONTROL_STOP, &status);
        }
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return waitForState(name, wanted);
}

// Returns the full path of the process's program, or an empty string when the process is gone or
// cannot be opened. The limited query right is enough for this call.
std::string processImageName(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) return {};
    char path[MAX_PATH]{};
    // Goes in as the buffer's capacity in characters and comes back as the length without the
    // closing NUL, so the string is built from path and size.
    DWORD size = MAX_PATH;
    const BOOL ok = QueryFullProcessImageNameA(process, 0, path, &size);
    CloseHandle(process);
    return ok ? std::string(path, size) : std::string();
}

// How many Win32 services the manager reports in one call with room to spare.
DWORD directServiceCount() {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE);
    if (manager == nullptr) return 0;
    std::vector<BYTE> buffer(1 << 20);
    DWORD needed = 0;
    DWORD count = 0;
    DWORD resume = 0;
    // SERVICE_WIN32 takes in services with a process of their own and those that share one, but no
    // drivers. The provider has to count the same set for the comparison to hold.
    if (!EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_STATE_ALL, buffer.data(),
                               static_cast<DWORD>(buffer.size()), &needed, &count, &resume, nullptr)) {
        // A failed call may still have set count to the entries that fitted. Zero keeps such a
        // partial number from being taken for the total.
        count = 0;
    }
    CloseServiceHandle(manager);
    return count;
}

// The pointer leads into the given vector and is valid as long as that vector lives unchanged;
// null means not listed. Names are compared exactly, including upper and lower case.
const ServiceInfo* findService(const std::vector<ServiceInfo>& services, const std::string& name) {
    const auto it = std::find_if(services.begin(), services.end(),
                                 [&](const ServiceInfo& info) { return info.name == name; });
    return it == services.end() ? nullptr : &*it;
}

class ServiceProviderWinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { spoolerFoundState_ = currentState(kSpooler); }

    static void TearDownTestSuite() {
        // Only the two settled states can be restored. Anything else, including the 0 of a failed
        // query, would be taken by driveTo as a request to stop.
        if (spoolerFoundState_ == SERVICE_RUNNING || spoolerFoundState_ == SERVICE_STOPPED) {
            driveTo(kSpooler, spoolerFoundState_);
        }
    }

    void SetUp() override { ActionEventQueue::instance().drain(); }

    // Spooler as a fresh enumeration lists it; empty when it is not listed.
    std::optional<ServiceInfo> listedSpooler() {
        const std::vector<ServiceInfo> services = provider_.enumerate();
        const ServiceInfo* spooler = findService(services, "Spooler");
        // The record is copied out because findService points into the local vector, which is gone
        // once this function returns.
        return spooler ? std::optional<ServiceInfo>(*spooler) : std::nullopt;
    }

    // Static because the suite's set-up and tear-down are static, while GoogleTest builds a new
    // fixture object for each test.
    static DWORD spoolerFoundState_;
    // Fresh for each test, which is why the first test can expect lastEnumerationStatus() to be
    // Unavailable before it enumerates.
    ServiceProviderWin provider_;
};

DWORD ServiceProviderWinTest::spoolerFoundState_ = 0;

TEST_F(ServiceProviderWinTest, ListsEveryServiceOnceWithAKnownStateText) {
    // Each listed state has to be one of these texts, so a new text in the provider has to be
    // added here too.
    const std::set<std::string> texts = {"Running", "Stopped", "Start pending", "Stop pending",
                                         "Pause pending", "Paused", "Unknown"};
    test::LogCapture capture(LogLevel::DEBUG);
    EXPECT_EQ(provider_.lastEnumerationStatus(), MetricStatus::Unavailable);  // nothing read yet
    const std::vector<ServiceInfo> services = provider_.enumerate();
    EXPECT_TRUE(capture.entries().empty());
    EXPECT_TRUE(ActionEventQueue::instance().drain().empty());
    EXPECT_EQ(provider_.lastEnumerationStatus(), MetricStatus::Available);

    ASSERT_GT(services.size(), 5u);
    // The two counts come from separate calls, so they agree only while no service is created or
    // deleted in between.
    EXPECT_EQ(services.size(), directServiceCount());
    std::set<std::string> names;
    for (const ServiceInfo& info : services) {
        // insert() reports in second whether the name was new; false means that the same name came
        // up earlier in the list.
        EXPECT_TRUE(names.insert(info.name).second) << "listed twice: " << info.name;
        EXPECT_EQ(texts.count(info.state), 1u) << info.name << ": " << info.state;
    }
    const ServiceInfo* spooler = findService(services, "Spooler");
    ASSERT_NE(spooler, nullptr);
    EXPECT_EQ(spooler->displayName, "Print Spooler");
}

TEST_F(ServiceProviderWinTest, StoppedServiceHasNoPidAndRunningServiceHasItsHost) {
    ASSERT_TRUE(driveTo(kSpooler, SERVICE_STOPPED));
    {
        const std::optional<ServiceInfo> spooler = listedSpooler();
        ASSERT_TRUE(spooler.has_value());
        EXPECT_EQ(spooler->state, "Stopped");
        // NotSupported tells "there is no process" apart from a pid that could not be read, and
        // the value stays 0 with it.
        EXPECT_EQ(spooler->pid.status, MetricStatus::NotSupported);
        EXPECT_EQ(spooler->pid.value, 0u);
    }
    ASSERT_TRUE(driveTo(kSpooler, SERVICE_RUNNING));
    {
        const std::optional<ServiceInfo> spooler = listedSpooler();
        ASSERT_TRUE(spooler.has_value());
        EXPECT_EQ(spooler->state, "Running");
        ASSERT_EQ(spooler->pid.status, MetricStatus::Available);
        ASSERT_NE(spooler->pid.value, 0u);
        // Looking up the program behind the pid shows that it belongs to the spooler's host, not
        // just that it is some nonzero number. The image is a full path, hence the search for the
        // file name in it.
        const std::string image = processImageName(spooler->pid.value);
        EXPECT_NE(image.find("spoolsv.exe"), std::string::npos) << image;
    }
}

// A demand-start service of this test's own, deleted again at the end.
class TestService {
public:
    TestService(const wchar_t* name, const wchar_t* displayName, const std::wstring& binaryPath,
                const wchar_t* dependencies)
        : name_(name) {
        manager_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE);
        if (manager_ == nullptr) return;
        // A run that died half way may have left it behind.
        if (SC_HANDLE stale = OpenServiceW(manager_, name, DELETE)) {
            // DeleteService only marks the entry; it disappears when the last handle to it is
            // closed. The handle is therefore closed before CreateServiceW, which would otherwise
            // fail because the name is still marked for deletion.
            DeleteService(stale);
            CloseServiceHandle(stale);
        }
        // Full access includes the DELETE right that the destructor needs. The program file is not
        // checked at this point, so a service can be created for a path that does not exist.
        service_ = CreateServiceW(manager_, name, displayName, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                  SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, binaryPath.c_str(), nullptr, nullptr,
                                  dependencies, nullptr, nullptr);
        // Read straight after the failed call, before another API call can replace the code.
        if (service_ == nullptr) error_ = GetLastError();
    }
    ~TestService() {
        if (service_ != nullptr) {
            // A service still stopping is deleted once it has stopped.
            waitForState(name_, SERVICE_STOPPED);
            // The wait above covers up to ten seconds, which leaves room for the eight-second stop
            // of the slow test. The entry goes away once the handle below is closed as well.
            DeleteService(service_);
            CloseServiceHandle(service_);
        }
        if (manager_ != nullptr) CloseServiceHandle(manager_);
    }
    // The object owns two handles and the service entry; a copy would close and delete them a
    // second time.
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    bool created() const { return service_ != nullptr; }
    DWORD error() const { return error_; }

private:
    // Only the pointer is kept and the destructor still reads it, so the caller's string has to
    // outlive the object.
    const wchar_t* name_;
    SC_HANDLE manager_ = nullptr;
    SC_HANDLE service_ = nullptr;
    DWORD error_ = 0;
};

// With dependencies and non-ASCII names; its program does not exist, so it
// can never start.
class OwnService : public TestService {
public:
    // The dependency list is a row of NUL-terminated names closed by one more NUL. The literal
    // writes the NUL after the last name itself, and its implicit terminator is the closing one. A
    // leading "+" marks a load-order group instead of a service.
    OwnService()
        : TestService(kOwnServiceName, kOwnDisplayName, L"C:\\windows\\system32\\vtl-no-such-service.exe",
                      L"RpcSs\0+SpoolerGroup\0") {}
};

std::wstring testDirectory() {
    // Room for the longest path Windows supports, 32767 characters and the NUL. The length
    // returned leaves the NUL out, and the result has no trailing backslash, so callers add one.
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path.substr(0, path.rfind(L'\\'));
}

TEST_F(ServiceProviderWinTest, OwnServiceListsWideNamesAndDependencies) {
    OwnService own;
    ASSERT_TRUE(own.created()) << "CreateServiceW failed, error " << own.error();

    const std::vector<ServiceInfo> services = provider_.enumerate();
    const ServiceInfo* info = findService(services, kOwnServiceNameUtf8);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->displayName, kOwnDisplayNameUtf8);
    EXPECT_EQ(info->state, "Stopped");
    EXPECT_EQ(info->pid.status, MetricStatus::NotSupported);
    // Wine's manager keeps no dependencies for a service created at run time
    // and reports an empty list (the list walk is tested on its own); Windows
    // reports both, the group with its "+".
    const std::vector<std::string> dependencies{"RpcSs", "+SpoolerGroup"};
    EXPECT_TRUE(info->dependencies.empty() || info->dependencies == dependencies);

    // A service without dependencies lists none.
    const ServiceInfo* spooler = findService(services, "Spooler");
    ASSERT_NE(spooler, nullptr);
    EXPECT_TRUE(spooler->dependencies.empty());
}

TEST_F(ServiceProviderWinTest, OwnServiceIsControlledByItsUtf8Name) {
    OwnService own;
    ASSERT_TRUE(own.created()) << "CreateServiceW failed, error " << own.error();
    test::LogCapture capture(LogLevel::DEBUG);

    const ServiceActionSet actions = provider_.queryActions(kOwnServiceNameUtf8);
    EXPECT_TRUE(actions.canStart);
    EXPECT_FALSE(actions.canStop);
    EXPECT_FALSE(actions.canRestart);

    // Its program is missing: the start fails with the system's code, and a
    // failure logs nothing and pushes nothing.
    const ActionResult start = provider_.control(kOwnServiceNameUtf8, "start");
    EXPECT_FALSE(start.success);
    EXPECT_FALSE(start.requiresElevation);
    // rfind with position 0 can match only at the very start, so this is a "begins with" test. The
    // number after the prefix is the system's error code and is left open.
    EXPECT_EQ(start.message.rfind("StartService failed (error ", 0), 0u) << start.message;
    EXPECT_TRUE(capture.entries().empty());
    EXPECT_TRUE(ActionEventQueue::instance().drain().empty());

    const std::string text = std::string("Service '") + kOwnServiceNameUtf8 + "' stop by user action";
    // Stopping what is already stopped counts as a success and leaves a log line and an event,
    // unlike the failed start before it. Only the message shows that nothing had to be done.
    const ActionResult stop = provider_.control(kOwnServiceNameUtf8, "stop");
    EXPECT_TRUE(stop.success);
    EXPECT_EQ(stop.message, "Service is not running");
    EXPECT_EQ(capture.entries(), std::vector<std::string>{"INFO services: " + text});
    const std::vector<ActionEvent> events = ActionEventQueue::instance().drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, text);
}

TEST_F(ServiceProviderWinTest, SpoolerStartStopCycle) {
    ASSERT_TRUE(driveTo(kSpooler, SERVICE_STOPPED));
    test::LogCapture capture(LogLevel::DEBUG);

    const ServiceActionSet stopped = provider_.queryActions("Spooler");
    EXPECT_TRUE(stopped.canStart);
    EXPECT_FALSE(stopped.canStop);
    EXPECT_FALSE(stopped.canRestart);

    const ActionResult started = provider_.control("Spooler", "start");
    EXPECT_TRUE(started.success);
    EXPECT_FALSE(started.requiresElevation);
    EXPECT_EQ(started.message, "Service started");
    // The capture keeps its lines for the whole test while drain() empties the queue. That is why
    // the log counts below rise from 1 to 2 and the event count stays at 1.
    EXPECT_EQ(capture.count("INFO services: Service 'Spooler' start by user action"), 1u);
    std::vector<ActionEvent> events = ActionEventQueue::instance().drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, 0);
    EXPECT_EQ(events[0].category, "services");
    EXPECT_EQ(events[0].message, "Service 'Spooler' start by user action");
    // The next call expects "already running", which needs the settled state and not a start that
    // is still pending.
    ASSERT_TRUE(waitForState(kSpooler, SERVICE_RUNNING));

    // The goal already holds: still a success, logged and reported once more.
    const ActionResult again = provider_.control("Spooler", "start");
    EXPECT_TRUE(again.success);
    EXPECT_EQ(again.message, "Service is already running");
    EXPECT_EQ(capture.count("INFO services: Service 'Spooler' start by user action"), 2u);
    EXPECT_EQ(ActionEventQueue::instance().drain().size(), 1u);

    const ServiceActionSet running = provider_.queryActions("Spooler");
    EXPECT_FALSE(running.canStart);
    EXPECT_TRUE(running.canStop);
    EXPECT_TRUE(running.canRestart);

    // The stop waits for the stopped state before it reports.
    const ActionResult stoppedNow = provider_.control("Spooler", "stop");
    EXPECT_TRUE(stoppedNow.success);
    EXPECT_EQ(stoppedNow.message, "Service stopped");
    // Read once, without waitForState: polling here would hide a stop that reports too early.
    EXPECT_EQ(currentState(kSpooler), static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_EQ(capture.count("INFO services: Service 'Spooler' stop by user action"), 1u);
    events = ActionEventQueue::instance().drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, "Service 'Spooler' stop by user action");

    const ActionResult stopAgain = provider_.control("Spooler", "stop");
    EXPECT_TRUE(stopAgain.success);
    EXPECT_EQ(stopAgain.message, "Service is not running");
    EXPECT_EQ(capture.count("INFO services: Service 'Spooler' stop by user action"), 2u);
    // Two starts and two stops; a further line, at whatever level, would show up in this total.
    EXPECT_EQ(capture.entries().size(), 4u);
}

// The test service takes eight seconds to stop, longer than the provider
// waits: the stop is accepted, and the result does not claim it is done.
TEST_F(ServiceProviderWinTest, AStopThatOutlastsTheWaitSaysTheServiceIsStillStopping) {
    constexpr wchar_t name[] = L"VtlSlowStopTest";
    // The path is quoted because the directory may contain spaces. The stop time of 8000 ms stays
    // outside the quotes, as an argument to the program.
    TestService slow(name, name, L"\"" + testDirectory() + L"\\vtl_slow_stop_service.exe\" 8000", nullptr);
    ASSERT_TRUE(slow.created()) << "CreateServiceW failed, error " << slow.error();
    ASSERT_TRUE(driveTo(name, SERVICE_RUNNING));

    const ActionResult stop = provider_.control("VtlSlowStopTest", "stop");
    EXPECT_TRUE(stop.success) << stop.message;
    EXPECT_EQ(stop.message, "Stop requested; the service is still stopping");
    // This has to be read while the eight seconds are still running, so nothing slow may come
    // between the stop and this line.
    EXPECT_EQ(currentState(name), static_cast<DWORD>(SERVICE_STOP_PENDING));
    EXPECT_TRUE(waitForState(name, SERVICE_STOPPED));
    ActionEventQueue::instance().drain();
}

TEST_F(ServiceProviderWinTest, RestartStopsThenStarts) {
    ASSERT_TRUE(driveTo(kSpooler, SERVICE_RUNNING));
    DWORD pidBefore = 0;
    {
        const std::optional<ServiceInfo> spooler = listedSpooler();
        ASSERT_TRUE(spooler.has_value());
        ASSERT_TRUE(spooler->pid.available());
        pidBefore = spooler->pid.value;
    }
    test::LogCapture capture(LogLevel::DEBUG);

    const ActionResult restarted = provider_.control("Spooler", "restart");
    EXPECT_TRUE(restarted.success);
    // A restart ends with the message of its second half. The stop inside it gets no log line or
    // event of its own, so one of each is expected.
    EXPECT_EQ(restarted.message, "Service started");
    EXPECT_EQ(capture.entries(), std::vector<std::string>{"INFO services: Service 'Spooler' restart by user action"});
    const std::vector<ActionEvent> events = ActionEventQueue::instance().drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, "Service 'Spooler' restart by user action");

    // A new host process shows that the service really went down in between.
    ASSERT_TRUE(waitForState(kSpooler, SERVICE_RUNNING));
    const std::optional<ServiceInfo> spooler = listedSpooler();
    ASSERT_TRUE(spooler.has_value());
    ASSERT_TRUE(spooler->pid.available());
    EXPECT_NE(spooler->pid.value, pidBefore);
}

TEST_F(ServiceProviderWinTest, UnknownOperationFailsWithoutTouchingTheService) {
    // No driveTo here: whichever settled state the spooler is in will do, as long as it is the
    // same afterwards.
    const DWORD state = currentState(kSpooler);
    test::LogCapture capture(LogLevel::DEBUG);
    const ActionResult paused = provider_.control("Spooler", "pause");
    EXPECT_FALSE(paused.success);
    EXPECT_FALSE(paused.requiresElevation);
    EXPECT_EQ(paused.message, "Unknown operation");
    EXPECT_TRUE(capture.entries().empty());
    EXPECT_TRUE(ActionEventQueue::instance().drain().empty());
    EXPECT_EQ(currentState(kSpooler), state);
}

TEST_F(ServiceProviderWinTest, MissingServiceIsRefusedQuietly) {
    test::LogCapture capture(LogLevel::DEBUG);
    // "pause" is in the list to show the order of the checks: for a missing service it gets the
    // access message and not "Unknown operation", so the service is judged before the operation
    // name.
    const char* operations[] = {"start", "stop", "restart", "pause"};
    for (const char* operation : operations) {
        const ActionResult result = provider_.control("VtlNoSuchService", operation);
        EXPECT_FALSE(result.success) << operation;
        // The message speaks of elevation while the flag stays false, so the one cannot be derived
        // from the other.
        EXPECT_FALSE(result.requiresElevation) << operation;
        EXPECT_EQ(result.message, "Access denied: controlling this service requires elevation") << operation;
    }
    const ServiceActionSet actions = provider_.queryActions("VtlNoSuchService");
    EXPECT_FALSE(actions.canStart || actions.canStop || actions.canRestart);
    EXPECT_TRUE(capture.entries().empty());
    EXPECT_TRUE(ActionEventQueue::instance().drain().empty());
}

}  // namespace
}  // namespace vtl::win
