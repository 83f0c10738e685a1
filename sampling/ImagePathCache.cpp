/*
 * Finds paths by process identity and marks each entry asked for with the current generation;
 * forgetUnseen erases entries with an older mark, then begins the next generation.
 */
#include "sampling/ImagePathCache.h"

#include <iterator>

namespace vtl::sampling {

const std::string& ImagePathCache::pathFor(const ProcessIdentity& process,
                                           const std::function<std::string()>& readPath) {
    auto found = paths_.find(process);
    if (found == paths_.end()) found = paths_.emplace(process, CachedPath{readPath(), generation_}).first;
    found->second.lastSeen = generation_;
    // The reference survives later insertions, but not the erasure of this entry.
    return found->second.path;
}

void ImagePathCache::forgetUnseen() {
    for (auto it = paths_.begin(); it != paths_.end();) {
        it = it->second.lastSeen == generation_ ? std::next(it) : paths_.erase(it);
    }
    ++generation_;
}

}  // namespace vtl::sampling
