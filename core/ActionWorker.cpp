/*
 * Passes each action through three holders: submit puts it in queued_, run moves it out and
 * performs it unlocked, and deliverFinished takes it from finished_ and hands its result to Done.
 * Once the destructor or finish sets stopping_, nothing clears it, and run returns after its
 * current action.
 */
#include "core/ActionWorker.h"

#include <exception>
#include <string>
#include <utility>

namespace vtl {

// thread_ is declared last, so the mutex, conditions and flags that run uses exist before it
// starts.
ActionWorker::ActionWorker() : thread_([this] { run(); }) {}

ActionWorker::~ActionWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queued_.clear();
    }
    wake_.notify_one();
    // Joined outside the lock, because run needs the mutex to see stopping_ or store its result.
    thread_.join();
}

bool ActionWorker::finish(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    queued_.clear();
    wake_.notify_one();
    return idle_.wait_for(lock, bound, [this] { return !running_; });
}

void ActionWorker::submit(Work work, Done done) {
    {
        std::lock_guard lock(mutex_);
        // Dropped silently: done is never called for it.
        if (stopping_) return;
        queued_.push_back(Action{std::move(work), std::move(done), {}});
    }
    wake_.notify_one();
}

bool ActionWorker::busy() const {
    std::lock_guard lock(mutex_);
    return running_ || !queued_.empty() || !finished_.empty();
}

std::size_t ActionWorker::deliverFinished() {
    std::vector<Action> finished;
    {
        std::lock_guard lock(mutex_);
        finished.swap(finished_);
    }
    for (Action& action : finished) {
        if (action.done) action.done(action.result);
    }
    return finished.size();
}

void ActionWorker::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (stopping_) return;
        Action action = std::move(queued_.front());
        queued_.pop_front();
        running_ = true;
        lock.unlock();
        perform(action);
        lock.lock();
        // Both changes share one lock hold, so busy cannot report false between them.
        running_ = false;
        finished_.push_back(std::move(action));
        idle_.notify_all();
    }
}

void ActionWorker::perform(Action& action) {
    try {
        action.result = action.work();
    } catch (const std::exception& error) {
        action.result = {false, false, std::string("The action failed: ") + error.what()};
    } catch (...) {
        action.result = {false, false, "The action failed"};
    }
}

}  // namespace vtl
