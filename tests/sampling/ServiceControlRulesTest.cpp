/*
 * Checks the rules for starting, stopping and restarting a service without touching a real one:
 * error codes, routines and status readings all come from the tests. An operation word is parsed
 * and its rights chosen; runServiceOperation then calls the start and stop routines it is given,
 * where stopRoutine runs a wait after an accepted stop control and waitUntilStopped does the
 * polling. A StopOutcome keeps two answers apart, the outcome to report and whether the service
 * really stopped, and a restart hangs on the second. The last run of tests joins these pieces into
 * whole operations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sampling/ServiceControlRules.h"

namespace vtl::sampling {
namespace {

// Matching is exact and case-sensitive, so "Start" is Unknown, and a null pointer is valid input
// that is Unknown as well. Unknown still yields the stop right, so a caller cannot tell from the
// rights alone that the word was not recognised.
TEST(ServiceControlRulesTest, OperationsAndTheRightsTheyOpenWith) {
    const struct {
        const char* text;
        ServiceOperation operation;
        bool start, stop;
    } cases[] = {
        {"start", ServiceOperation::Start, true, false},
        {"stop", ServiceOperation::Stop, false, true},
        {"restart", ServiceOperation::Restart, true, true},
        {"pause", ServiceOperation::Unknown, false, true},
        {"Start", ServiceOperation::Unknown, false, true},
        {"", ServiceOperation::Unknown, false, true},
        {nullptr, ServiceOperation::Unknown, false, true},
    };
    for (const auto& c : cases) {
        // Building a std::string from a null pointer is not allowed, so the label gets its own
        // text while the parser is handed the raw pointer.
        const std::string label = c.text ? c.text : "(null)";
        const ServiceOperation parsed = parseServiceOperation(c.text);
        EXPECT_EQ(parsed, c.operation) << label;
        EXPECT_EQ(rightsFor(parsed).start, c.start) << label;
        EXPECT_EQ(rightsFor(parsed).stop, c.stop) << label;
    }
}

// Finding the service already in the wanted state counts as success, but only for the matching
// routine: 1056 passes for a start and is a plain failure for a stop. The case 0xFFFFFFFF pins
// that the code is printed as unsigned, 4294967295 and not -1.
TEST(ServiceControlRulesTest, RoutineOutcomesByErrorCode) {
    const struct {
        bool start;
        std::uint32_t error;
        bool success;
        const char* text;
    } cases[] = {
        {true, 0, true, "Service started"},
        {true, 1056, true, "Service is already running"},
        {true, 5, false, "Access denied: starting this service requires elevation"},
        {true, 1058, false, "StartService failed (error 1058)"},
        {true, 0xFFFFFFFFu, false, "StartService failed (error 4294967295)"},
        {false, 0, true, "Service stopped"},
        {false, 1062, true, "Service is not running"},
        {false, 5, false, "Access denied: stopping this service requires elevation"},
        {false, 1061, false, "ControlService(STOP) failed (error 1061)"},
        {false, 1056, false, "ControlService(STOP) failed (error 1056)"},
    };
    for (const auto& c : cases) {
        const ServiceOutcome outcome = c.start ? startOutcome(c.error) : stopOutcome(c.error);
        EXPECT_EQ(outcome.success, c.success) << c.text;
        EXPECT_EQ(outcome.text, c.text);
    }
}

TEST(ServiceControlRulesTest, OpenFailures) {
    const struct {
        std::uint32_t error;
        bool requiresElevation;
        const char* text;
    } cases[] = {
        {5, true, "Access denied: controlling this service requires elevation"},
        {1060, false, "Access denied: controlling this service requires elevation"},
        {123, false, "Could not open service (error 123)"},
    };
    for (const auto& c : cases) {
        const ActionResult result = serviceOpenFailure(c.error);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.requiresElevation, c.requiresElevation) << c.error;
        EXPECT_EQ(result.message, c.text);
    }
    // Takes no error code, so a manager that cannot be opened gives one fixed result, which asks
    // for elevation.
    const ActionResult manager = managerOpenFailure();
    EXPECT_FALSE(manager.success);
    EXPECT_TRUE(manager.requiresElevation);
    EXPECT_EQ(manager.message, "Access denied: service management requires sufficient privileges");
}

// Records the order in which the routines ran.
struct Routines {
    // Both defaults succeed, so a test sets only the result it wants to vary.
    ServiceOutcome startResult{true, "Service started"};
    // The inner pair is the outcome to report; the outer true says that the service is stopped,
    // which is what lets a restart go on to the start.
    StopOutcome stopResult{{true, "Service stopped"}, true};
    std::vector<std::string> calls;

    // Each routine logs its name before it answers, so calls shows which ones ran and in what
    // order. The lambdas hold this, which is fine because they are used only during the call.
    ServiceOutcome run(ServiceOperation operation) {
        return runServiceOperation(
            operation,
            [this] {
                calls.push_back("start");
                return startResult;
            },
            [this] {
                calls.push_back("stop");
                return stopResult;
            });
    }
};

// Two routines may run but one outcome comes back: the start's if it ran, otherwise the stop's. In
// the first case "Service stopped" is therefore dropped and "Service is already running" reported.
// In the second, startResult is a success on purpose, so a start made in spite of the failed stop
// would change the outcome as well as the calls.
TEST(ServiceControlRulesTest, RestartStartsOnlyAfterASuccessfulStop) {
    const struct {
        const char* what;
        StopOutcome stopResult;
        ServiceOutcome startResult;
        std::vector<std::string> calls;
        ServiceOutcome outcome;
    } cases[] = {
        {"the start's outcome is reported",
         {{true, "Service stopped"}, true},
         {true, "Service is already running"},
         {"stop", "start"},
         {true, "Service is already running"}},
        {"a failed stop does not start",
         {{false, "Access denied: stopping this service requires elevation"}, false},
         {true, "Service started"},
         {"stop"},
         {false, "Access denied: stopping this service requires elevation"}},
        {"a stopped service is started",
         {{true, "Service is not running"}, true},
         {true, "Service started"},
         {"stop", "start"},
         {true, "Service started"}},
    };
    for (const auto& c : cases) {
        Routines routines;
        routines.stopResult = c.stopResult;
        routines.startResult = c.startResult;
        const ServiceOutcome outcome = routines.run(ServiceOperation::Restart);
        EXPECT_EQ(routines.calls, c.calls) << c.what;
        EXPECT_EQ(outcome.success, c.outcome.success) << c.what;
        EXPECT_EQ(outcome.text, c.outcome.text) << c.what;
    }
}

// Both preset routines report success, so the failure and the text "Unknown operation" can only
// come from runServiceOperation itself.
TEST(ServiceControlRulesTest, SingleOperationsRunOneRoutineAndUnknownRunsNone) {
    const struct {
        ServiceOperation operation;
        std::vector<std::string> calls;
        bool success;
        const char* text;
    } cases[] = {
        {ServiceOperation::Start, {"start"}, true, "Service started"},
        {ServiceOperation::Stop, {"stop"}, true, "Service stopped"},
        {ServiceOperation::Unknown, {}, false, "Unknown operation"},
    };
    for (const auto& c : cases) {
        Routines routines;
        const ServiceOutcome outcome = routines.run(c.operation);
        EXPECT_EQ(routines.calls, c.calls) << c.text;
        EXPECT_EQ(outcome.success, c.success) << c.text;
        EXPECT_EQ(outcome.text, c.text);
    }
}

constexpr ServiceState kStopped = ServiceState::Stopped;
constexpr ServiceState kStopPending = ServiceState::StopPending;

// A scripted status query: each round answers from the list (a failed query
// where `ok` is false), then keeps answering the last entry.
struct Round {
    bool ok;
    ServiceState state;
};

// What one scripted wait did. Pauses are counted instead of slept, so a test that uses up all
// rounds takes no real time.
struct StopWaitRun {
    bool stopped;
    int queries;
    int pauses;
};

// Runs waitUntilStopped against a script that must hold at least one entry, because the lookup
// falls back on the last one. The default limit is the real kStopWaitRounds, so the tests notice
// when it changes.
StopWaitRun runStopWait(const std::vector<Round>& script, int rounds = kStopWaitRounds) {
    StopWaitRun run{false, 0, 0};
    run.stopped = waitUntilStopped(
        [&](ServiceState& state) {
            // Before the increment, queries is the number of earlier queries and thus the index of
            // this one. With three entries, queries 0, 1 and 2 read entries 0, 1 and 2, and query
            // 3 reads entry 2 again.
            const Round& round = script[std::min<std::size_t>(static_cast<std::size_t>(run.queries), script.size() - 1)];
            ++run.queries;
            state = round.state;  // written even by a failed query, which must not count
            return round.ok;
        },
        [&] { ++run.pauses; }, rounds);
    return run;
}

// The stopped reading ends the wait at once, with no pause after it: one query makes no pause,
// four queries make three.
TEST(ServiceControlRulesTest, StopWaitEndsAtTheFirstStoppedReading) {
    const StopWaitRun immediate = runStopWait({{true, kStopped}});
    EXPECT_TRUE(immediate.stopped);
    EXPECT_EQ(immediate.queries, 1);
    EXPECT_EQ(immediate.pauses, 0);

    // Stop pending twice, one failed query, then stopped.
    const StopWaitRun later = runStopWait({{true, kStopPending}, {true, kStopPending}, {false, kStopped}, {true, kStopped}});
    EXPECT_TRUE(later.stopped);
    EXPECT_EQ(later.queries, 4);
    EXPECT_EQ(later.pauses, 3);
}

// The single entry repeats, so only the round limit ends the wait. The last round pauses too,
// giving 50 pauses for 50 queries; at kStopWaitPauseMs each, that is 50 x 100 ms = 5 s before
// giving up.
TEST(ServiceControlRulesTest, StopWaitGivesUpAfterFiftyRounds) {
    const StopWaitRun pending = runStopWait({{true, kStopPending}});
    EXPECT_FALSE(pending.stopped);
    EXPECT_EQ(pending.queries, 50);
    EXPECT_EQ(pending.pauses, 50);
    // A failed query leaves "stopped" in its output; only a successful one counts.
    const StopWaitRun failing = runStopWait({{false, kStopped}});
    EXPECT_FALSE(failing.stopped);
    EXPECT_EQ(failing.queries, 50);
    EXPECT_EQ(kStopWaitPauseMs, 100);
}

// Of these codes only 0 leads to a wait. The rows for 5 and 1061 set waitSeesStop to true, so a
// wait run by mistake would be noticed. 1062 needs no wait, because the service is already down,
// and counts as stopped. An accepted stop that outlasts the wait is a success with stopped false:
// the request went through, but a restart must not build on it.
TEST(ServiceControlRulesTest, StopRoutineWaitsOnlyAfterAnAcceptedControl) {
    const struct {
        std::uint32_t controlError;
        bool waitSeesStop;
        bool waited;
        bool success;
        bool stopped;
        const char* text;
    } cases[] = {
        {0, true, true, true, true, "Service stopped"},
        {0, false, true, true, false, "Stop requested; the service is still stopping"},
        {1062, false, false, true, true, "Service is not running"},
        {5, true, false, false, false, "Access denied: stopping this service requires elevation"},
        {1061, true, false, false, false, "ControlService(STOP) failed (error 1061)"},
    };
    for (const auto& c : cases) {
        bool waited = false;
        const StopOutcome result = stopRoutine(c.controlError, [&] {
            waited = true;
            return c.waitSeesStop;
        });
        EXPECT_EQ(waited, c.waited) << c.controlError;
        EXPECT_EQ(result.outcome.success, c.success) << c.controlError;
        EXPECT_EQ(result.stopped, c.stopped) << c.controlError;
        EXPECT_EQ(result.outcome.text, c.text);
    }
}

// Stop and restart of a service whose stop control is accepted, with the
// status query of the stop wait scripted.
TEST(ServiceControlRulesTest, RestartStartsOnlyWhenTheWaitSawTheStop) {
    const char* const notInTime = "Service did not stop in time, so it was not started again";
    const char* const stillStopping = "Stop requested; the service is still stopping";
    const struct {
        const char* what;
        std::vector<Round> statusQueries;
        bool restartStarts;  // and so succeeds
        const char* restartText;
    } cases[] = {
        {"stopped in round 3", {{true, kStopPending}, {true, kStopPending}, {true, kStopped}}, true, "Service started"},
        {"never stops", {{true, kStopPending}}, false, notInTime},
        {"every query fails", {{false, kStopped}}, false, notInTime},
    };
    for (const auto& c : cases) {
        // One script gives two verdicts. For "never stops", the plain stop succeeds with the
        // still-stopping text, while the restart fails and replaces that text with its own.
        for (const ServiceOperation operation : {ServiceOperation::Stop, ServiceOperation::Restart}) {
            std::vector<std::string> calls;
            int statusQueries = 0;
            // Stays true until a wait sees the stop. A restart that started regardless would then
            // get 1056 and report success, where the table expects a failure.
            bool stopPending = true;
            const ServiceOutcome outcome = runServiceOperation(
                operation,
                [&] {
                    calls.push_back("start");
                    // The manager refuses a start while the stop is pending with
                    // "already running", which reads as success.
                    return startOutcome(stopPending ? 1056 : 0);
                },
                [&] {
                    calls.push_back("stop");
                    // Control error 0 is an accepted stop, the case in which stopRoutine calls the
                    // wait.
                    return stopRoutine(0, [&] {
                        const StopWaitRun run = runStopWait(c.statusQueries);
                        statusQueries = run.queries;
                        // Set before stopRoutine returns, so a start routine that runs after it
                        // sees how the wait ended.
                        stopPending = !run.stopped;
                        return run.stopped;
                    });
                });
            // The first script reaches Stopped at its third reading; the other two repeat their
            // only entry until the rounds run out.
            EXPECT_EQ(statusQueries, c.restartStarts ? 3 : kStopWaitRounds) << c.what;
            if (operation == ServiceOperation::Stop) {
                EXPECT_EQ(calls, std::vector<std::string>{"stop"}) << c.what;
                EXPECT_TRUE(outcome.success) << c.what << ": a plain stop reports the accepted control";
                EXPECT_EQ(outcome.text, c.restartStarts ? "Service stopped" : stillStopping) << c.what;
                // The checks below hold for a restart only; a plain stop never calls the start
                // routine.
                continue;
            }
            const std::vector<std::string> expectedCalls =
                c.restartStarts ? std::vector<std::string>{"stop", "start"} : std::vector<std::string>{"stop"};
            EXPECT_EQ(calls, expectedCalls) << c.what;
            EXPECT_EQ(outcome.success, c.restartStarts) << c.what;
            EXPECT_EQ(outcome.text, c.restartText) << c.what;
        }
    }
}

// The name goes in byte for byte: \xc3\xa4 is one letter in UTF-8 and must come out as the same
// two bytes, neither escaped nor converted.
TEST(ServiceControlRulesTest, ActionText) {
    EXPECT_EQ(serviceActionText("Spooler", "restart"), "Service 'Spooler' restart by user action");
    EXPECT_EQ(serviceActionText("Dienst \xc3\xa4", "start"), "Service 'Dienst \xc3\xa4' start by user action");
}

}  // namespace
}  // namespace vtl::sampling
