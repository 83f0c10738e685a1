#include "core/ActionWorker.h"

#include <utility>

namespace vtl {

ActionWorker::ActionWorker() : thread_([this] { run(); }) {}

ActionWorker::~ActionWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queued_.clear();
    }
    wake_.notify_one();
    thread_.join();
}

void ActionWorker::submit(Work work, Done done) {
    {
        std::lock_guard lock(mutex_);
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
        action.result = action.work();
        lock.lock();
        running_ = false;
        finished_.push_back(std::move(action));
    }
}

}  // namespace vtl
