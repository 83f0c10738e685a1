#include "linux/ServiceGroups.h"

namespace vtl::lnx {

namespace {

// A running unit the manager names no group for is still being set up (or
// keeps none); it is asked for again now and then, not at every pass.
constexpr std::int64_t kEmptyGroupRetryNs = 30'000'000'000;

void allMissing(ServiceInfo& service, MetricStatus why) {
    service.cpuPercent = service.cpuSeconds = MetricValue<double>::missing(why);
    service.memoryBytes = service.tasks = MetricValue<std::uint64_t>::missing(why);
}

}  // namespace

ServiceGroups::ServiceGroups(const LinuxSources& sources) : tree_(sources), steadyNs_(sources.steadyNs) {}

void ServiceGroups::measure(ServiceInfo& service, bool running, const AskGroup& askGroup) {
    if (!running) {
        // A stopped unit's next start makes a new group.
        known_.erase(service.name);
        allMissing(service, MetricStatus::NotSupported);
        return;
    }
    auto [entry, added] = known_.try_emplace(service.name);
    Known& known = entry->second;
    known.seen = true;
    const std::int64_t nowNs = steadyNs_();
    if (added) {
        known.group = askGroup();
        known.askedNs = nowNs;
    }
    CgroupUsage usage;
    std::optional<std::uint64_t> inode;
    const auto read = [&] {
        usage = {};
        inode.reset();
        if (!known.group || known.group->empty()) return;
        // Before the counter: a group made afresh while it is read keeps the
        // old group's inode beside the new counter, so the next pass sees it
        // as new (and drops one sample) rather than taking the new counter
        // for the old group's.
        inode = tree_.inode(*known.group);
        usage = tree_.usage(*known.group, text_);
    };
    read();
    const bool madeAfresh = known.inode && inode && *inode != *known.inode;
    // Only a group that was read before can go away: on hosts that keep no
    // processor accounting per service it was never there, and asking
    // again each pass would only cost the manager a call.
    const bool restarted = madeAfresh || (known.previousMicroseconds.available() &&
                                          (usage.cpuMicroseconds.status == MetricStatus::Unavailable ||
                                           (usage.cpuMicroseconds.available() &&
                                            usage.cpuMicroseconds.value < known.previousMicroseconds.value)));
    const bool emptyForLong = known.group && known.group->empty() && nowNs - known.askedNs >= kEmptyGroupRetryNs;
    if (!added && (restarted || !known.group || emptyForLong)) {
        known.group = askGroup();
        known.askedNs = nowNs;
        known.previousMicroseconds = {};
        read();
    }
    known.inode = inode;
    if (!known.group) return allMissing(service, MetricStatus::ProviderError);
    if (known.group->empty()) return allMissing(service, MetricStatus::Unavailable);

    const MetricValue<std::uint64_t>& used = usage.cpuMicroseconds;
    service.cpuSeconds = {used.status, static_cast<double>(used.value) / 1e6};
    if (!used.available()) {
        service.cpuPercent = MetricValue<double>::missing(used.status);
    } else if (!known.previousMicroseconds.available() || nowNs <= known.previousNs ||
               used.value < known.previousMicroseconds.value) {
        service.cpuPercent = MetricValue<double>::missing(MetricStatus::Unavailable);
    } else {
        const double microseconds = static_cast<double>(nowNs - known.previousNs) / 1e3;
        service.cpuPercent =
            MetricValue<double>::of(static_cast<double>(used.value - known.previousMicroseconds.value) * 100.0 /
                                    microseconds);
    }
    service.memoryBytes = usage.memoryBytes;
    service.tasks = usage.tasks;
    known.previousMicroseconds = used;
    known.previousNs = nowNs;
}

void ServiceGroups::endPass() {
    for (auto entry = known_.begin(); entry != known_.end();) {
        if (!entry->second.seen) {
            entry = known_.erase(entry);
        } else {
            entry->second.seen = false;
            ++entry;
        }
    }
}

}  // namespace vtl::lnx
