#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ActionResult.h"

// Runs the user's confirmed actions (terminate, service control, startup
// toggle) one at a time, in the order they were confirmed, on a thread of its
// own, so a service that takes seconds to stop never stops the window from
// painting. The UI thread submits and, once per frame, collects what has
// finished: each action's `Done` runs there, never on the worker. The worker
// thread runs only `Work`. The mutex guards the queue, the running flag and
// the finished list; no callback runs while it is held.

namespace vtl {

class ActionWorker {
public:
    // Calls the provider; runs on the worker thread.
    using Work = std::function<ActionResult()>;
    // Takes the result in; runs on the thread that calls deliverFinished.
    using Done = std::function<void(const ActionResult&)>;

    ActionWorker();
    // Waits for the running action, if any; actions not yet started are dropped.
    ~ActionWorker();
    // Stops taking actions, drops the ones not yet started and waits up to
    // `bound` for the running one. True when none runs any more; false when
    // one is still inside a provider call, in which case the program must
    // end without destroying what that call uses (the providers, the log,
    // the event queue).
    bool finish(std::chrono::milliseconds bound);
    ActionWorker(const ActionWorker&) = delete;
    ActionWorker& operator=(const ActionWorker&) = delete;

    void submit(Work work, Done done);
    // Some action is queued, running, or finished but not yet delivered.
    bool busy() const;
    // Runs the `Done` of every finished action, in submission order; returns
    // how many it delivered.
    std::size_t deliverFinished();

private:
    struct Action {
        Work work;
        Done done;
        ActionResult result;
    };

    void run();
    // Fills `action.result`; an exception from the provider becomes a
    // failed result with its message, never the end of the program.
    static void perform(Action& action);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Action> queued_;
    std::vector<Action> finished_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vtl
