/*
 * Keeps one entry per process identity and ages entries by generation: find stamps the current
 * one, and forgetUnseen erases those with an older stamp.
 */
#include "linux/portable/KnownProcesses.h"

#include <iterator>

namespace vtl::lnx {

KnownProcesses::Lookup KnownProcesses::find(const sampling::ProcessIdentity& process) {
    const auto [entry, inserted] = processes_.try_emplace(process);
    entry->second.lastSeen = generation_;
    // The reference survives later insertions, since a rehash moves no elements; it ends when
    // forgetUnseen erases the entry.
    return {entry->second.process, inserted};
}

void KnownProcesses::forgetUnseen() {
    for (auto it = processes_.begin(); it != processes_.end();) {
        it = it->second.lastSeen == generation_ ? std::next(it) : processes_.erase(it);
    }
    ++generation_;
}

}  // namespace vtl::lnx
