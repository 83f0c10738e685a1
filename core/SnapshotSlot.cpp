#include "core/SnapshotSlot.h"

#include <utility>

namespace vtl {

SnapshotSlot& SnapshotSlot::instance() {
    static SnapshotSlot slot;
    return slot;
}

void SnapshotSlot::publish(std::shared_ptr<const SystemSnapshot> snapshot) {
    std::lock_guard lock(mutex_);
    // The previous snapshot is released here, under the mutex; if no reader
    // holds it, this is where it is destroyed.
    latest_ = std::move(snapshot);
}

std::shared_ptr<const SystemSnapshot> SnapshotSlot::latest() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

}  // namespace vtl
