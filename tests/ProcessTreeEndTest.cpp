/*
 * Checks how ending several processes is carried out and reported. endProcesses asks the provider
 * to terminate each target in turn, and processesEndedResult condenses such outcomes into one
 * sentence plus the success and elevation flags. The first test feeds hand-made outcomes to the
 * summary alone; the second runs the whole path against a fake provider that logs its calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ProcessTreeEnd.h"
#include "tests/support/FakeProviders.h"

namespace vtl {
namespace {

const ActionResult ended{true, false, "Process 1 terminated"};
const ActionResult denied{false, true, "Access denied: terminating this process requires elevation"};
const ActionResult failedOpen{false, false, "Could not open process 9 (error 87)"};
const ActionResult gone = processNoLongerRunning(3);

// A process that had already exited is counted apart and does not spoil success; a denial or
// another failure does, and one denial is enough for requiresElevation. Each reason appears once:
// two denials and a failed open give "3 could not be ended" with two reasons.
TEST(ProcessTreeEnd, OneSentenceForTheOutcomes) {
    struct Case {
        std::vector<ActionResult> outcomes;
        const char* message;
        bool success;
        bool requiresElevation;
    } cases[] = {
        {{ended, ended, ended, ended}, "Ended 4 of 4 processes.", true, false},
        {{ended}, "Ended 1 of 1 process.", true, false},
        {{ended, ended, ended, denied, ended, ended, ended},
         "Ended 6 of 7 processes; 1 could not be ended: Access is denied.", false, true},
        {{ended, gone, ended}, "Ended 2 of 3 processes; 1 had already exited.", true, false},
        {{denied, gone, denied, failedOpen, ended},
         "Ended 1 of 5 processes; 1 had already exited; 3 could not be ended: Access is denied. Could not open "
         "process 9 (error 87).",
         false, true},
        {{failedOpen}, "Ended 0 of 1 process; 1 could not be ended: Could not open process 9 (error 87).", false,
         false},
    };
    for (const Case& c : cases) {
        const ActionResult result = processesEndedResult(c.outcomes);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.success, c.success) << c.message;
        EXPECT_EQ(result.requiresElevation, c.requiresElevation) << c.message;
    }
}

TEST(ProcessTreeEnd, EndsEachProcessInTheOrderGivenAndOnlyTheOneMeant) {
    test::CallLog calls;
    test::FakeProcessProvider provider(calls);
    for (auto [pid, created] : {std::pair{400u, 40}, {300u, 30}, {200u, 20}, {100u, 10}}) {
        ProcessInfo& process = provider.processes.emplace_back();
        process.pid = pid;
        process.creationTime = created;
    }
    provider.deniedPids = {300};
    // 200 has meanwhile been handed to a later process.
    const ActionResult result = endProcesses(provider, {{400, 40}, {300, 30}, {200, 19}, {100, 10}});
    // The refusal for 300 does not stop the run, so 200 and 100 are still tried. 200 is asked for
    // with creation time 19 but listed with 20, so it counts as exited.
    EXPECT_EQ(calls, (test::CallLog{"processes.terminate 400", "processes.terminate 300", "processes.terminate 200",
                                    "processes.terminate 100"}));
    EXPECT_EQ(result.message, "Ended 2 of 4 processes; 1 had already exited; 1 could not be ended: Access is denied.");
}

}  // namespace
}  // namespace vtl
