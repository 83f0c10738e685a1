/*
 * Shares one queue, created on first use, between threads; draining swaps in an empty vector, so
 * the caller handles the events after the lock is released.
 */
#include "core/ActionEventQueue.h"

#include <utility>

namespace vtl {

ActionEventQueue& ActionEventQueue::instance() {
    static ActionEventQueue queue;
    return queue;
}

void ActionEventQueue::push(ActionEvent event) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(event));
}

std::vector<ActionEvent> ActionEventQueue::drain() {
    std::vector<ActionEvent> drained;
    {
        std::lock_guard lock(mutex_);
        drained.swap(pending_);
    }
    return drained;
}

}  // namespace vtl
