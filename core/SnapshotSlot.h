#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "core/SystemSnapshot.h"

// The hand-over of the newest snapshot from the collector thread (the only
// caller of publish) to its readers (the UI thread, the command line front
// end). The mutex guards only the pointer: publish swaps it, latest copies
// it. A reader keeps its snapshot alive for as long as it holds the pointer.

namespace vtl {

class SnapshotSlot {
public:
    static SnapshotSlot& instance();

    void publish(std::shared_ptr<const SystemSnapshot> snapshot);
    // Empty before the first publication.
    std::shared_ptr<const SystemSnapshot> latest() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const SystemSnapshot> latest_;
};

using SnapshotSource = std::function<std::shared_ptr<const SystemSnapshot>()>;

}  // namespace vtl
