/*
 * Exercises a worker that runs submitted actions one after another on its own thread and hands the
 * results back on the owner's. An action goes in through submit with an optional callback, its
 * ActionResult waits, and the callback receives it inside the owner's next deliverFinished call;
 * busy() stays true until then. Promises hold an action at a known point, so that the tests know
 * it is running before they go on. Two ways of ending are covered: destruction, and finish() with
 * a time limit.
 */
#include "core/ActionWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vtl {
namespace {

using namespace std::chrono_literals;

// Delivers until `count` results have arrived or five seconds have passed.
void deliverUntil(ActionWorker& worker, const std::vector<std::string>& delivered, std::size_t count) {
    // Running out of time is not reported here; the caller's comparison of the delivered list then
    // shows which results are missing.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (delivered.size() < count && std::chrono::steady_clock::now() < deadline) {
        worker.deliverFinished();
        std::this_thread::sleep_for(1ms);
    }
}

TEST(ActionWorkerTest, ActionsRunOneAtATimeInOrderAndDeliverOnTheCallersThread) {
    ActionWorker worker;
    std::promise<void> releaseFirst;
    std::shared_future<void> released = releaseFirst.get_future().share();
    std::promise<void> firstStarted;
    std::vector<std::string> ran;  // written only by the worker thread
    std::vector<std::string> delivered;
    std::vector<std::thread::id> deliveredOn;

    // The action copies name and during because both parameters are gone by the time the worker
    // runs it.
    auto submit = [&](std::string name, std::function<void()> during) {
        worker.submit(
            [&ran, name, during] {
                if (during) during();
                ran.push_back(name);
                return ActionResult{true, false, name + " done"};
            },
            [&](const ActionResult& result) {
                delivered.push_back(result.message);
                deliveredOn.push_back(std::this_thread::get_id());
            });
    };
    // A slow stop first: the next two wait behind it.
    submit("stop", [&] {
        // Tells the test that the action is running; the wait after it then holds the worker until
        // releaseFirst is set.
        firstStarted.set_value();
        released.wait();
    });
    submit("start", nullptr);
    submit("terminate", nullptr);

    // Without this wait, the zero deliveries expected below could just mean that the first action
    // had not begun.
    firstStarted.get_future().wait();
    EXPECT_TRUE(worker.busy());
    // Gives a worker that wrongly ran actions side by side the time to finish "start" or
    // "terminate", which the next check would then count.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(worker.deliverFinished(), 0u) << "nothing has finished while the first action runs";
    EXPECT_TRUE(delivered.empty());

    releaseFirst.set_value();
    deliverUntil(worker, delivered, 3);
    EXPECT_EQ(delivered, (std::vector<std::string>{"stop done", "start done", "terminate done"}));
    // Each action adds its name before it returns its result, so after three deliveries the worker
    // no longer writes to this list.
    EXPECT_EQ(ran, (std::vector<std::string>{"stop", "start", "terminate"}));
    for (const std::thread::id id : deliveredOn) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_FALSE(worker.busy());
}

TEST(ActionWorkerTest, BusyUntilTheResultIsDelivered) {
    ActionWorker worker;
    EXPECT_FALSE(worker.busy());
    std::vector<std::string> delivered;
    worker.submit([] { return ActionResult{false, true, "Access denied"}; },
                  [&](const ActionResult& result) { delivered.push_back(result.message); });
    // Holds whether or not the action has already run, because an undelivered result still counts
    // as busy.
    EXPECT_TRUE(worker.busy());
    deliverUntil(worker, delivered, 1);
    EXPECT_EQ(delivered, (std::vector<std::string>{"Access denied"}));
    EXPECT_FALSE(worker.busy());
    EXPECT_EQ(worker.deliverFinished(), 0u) << "each result is delivered once";
}

TEST(ActionWorkerTest, ClosingWaitsForTheRunningActionAndDropsTheQueuedOnes) {
    std::promise<void> started;
    // The flags live outside the block because the actions write to them by reference and they are
    // read after the worker is gone.
    bool firstFinished = false;
    bool secondRan = false;
    {
        ActionWorker worker;
        worker.submit(
            [&] {
                started.set_value();
                std::this_thread::sleep_for(50ms);
                firstFinished = true;
                return ActionResult{};
            },
            nullptr);
        worker.submit(
            [&] {
                secondRan = true;
                return ActionResult{};
            },
            nullptr);
        // Leaving the block before the first action has begun could drop it along with the second,
        // and firstFinished would stay false.
        started.get_future().wait();
    }
    EXPECT_TRUE(firstFinished);
    EXPECT_FALSE(secondRan);
}

TEST(ActionWorkerTest, AnActionThatThrowsGivesAFailedResultAndTheNextStillRuns) {
    ActionWorker worker;
    std::vector<std::string> delivered;
    auto collect = [&](const ActionResult& result) {
        delivered.push_back((result.success ? "ok: " : "failed: ") + result.message);
    };
    worker.submit([]() -> ActionResult { throw std::runtime_error("the bus went away"); }, collect);
    // An int is no std::exception and has no what() to quote, so its message is the bare "The
    // action failed" without a reason.
    worker.submit([]() -> ActionResult { throw 42; }, collect);
    worker.submit([] { return ActionResult{true, false, "Service started"}; }, collect);
    deliverUntil(worker, delivered, 3);
    EXPECT_EQ(delivered, (std::vector<std::string>{"failed: The action failed: the bus went away",
                                                   "failed: The action failed", "ok: Service started"}));
}

TEST(ActionWorkerTest, FinishingWaitsOnlyUpToItsBoundAndTakesNoMoreActions) {
    // What the actions refer to is declared before the worker and so destroyed after it.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    bool lateRan = false;
    ActionWorker worker;
    worker.submit(
        [&] {
            started.set_value();
            released.wait();
            return ActionResult{};
        },
        nullptr);
    started.get_future().wait();
    EXPECT_FALSE(worker.finish(20ms)) << "a provider call that hangs is abandoned, not waited for";
    worker.submit(
        [&] {
            lateRan = true;
            return ActionResult{};
        },
        nullptr);
    // Released only after the late submit, so that the submit meets a worker that is closing but
    // still held by its first action.
    release.set_value();
    // finish() can be called again after it ran out of time, and gives true once the running
    // action has ended.
    EXPECT_TRUE(worker.finish(5s));
    EXPECT_FALSE(lateRan) << "nothing starts once the window is closing";
}

// The shell destroys the event queue and the providers right after the
// worker has finished: a worker that finished early would write into freed
// memory, which AddressSanitizer reports.
TEST(ActionWorkerTest, AFinishedWorkerNoLongerTouchesWhatItsActionUsed) {
    auto events = std::make_unique<std::vector<std::string>>();
    std::promise<void> started;
    ActionWorker worker;
    worker.submit(
        [&started, log = events.get()] {
            started.set_value();
            // Keeps the action unfinished while finish() is called, so an early return would leave
            // the write below still to come.
            std::this_thread::sleep_for(50ms);
            log->push_back("Service 'Slow' stop by user action");
            return ActionResult{true, false, "Service stopped"};
        },
        nullptr);
    started.get_future().wait();
    ASSERT_TRUE(worker.finish(5s));
    EXPECT_EQ(events->size(), 1u);
    // Frees the list while the worker still exists; left to the end of the scope, it would outlive
    // the worker and prove nothing.
    events.reset();
}

}  // namespace
}  // namespace vtl
