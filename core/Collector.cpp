/*
 * Runs the collector's passes. runPass copies previous_ into a working snapshot, sampleDueSlots
 * overwrites the members whose slots are due, and publish stamps the result and hands it to the
 * history and then to the snapshot slot. The working copy is saved back into previous_, so members
 * that were not due carry over. One pass time decides what is due, while the injected clocks time
 * the operations and stamp the snapshot. collectorMain repeats passes until told to stop.
 */
#include "core/Collector.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <utility>

#include "core/ActionEventQueue.h"
#include "core/Clocks.h"
#include "core/InventoryStatus.h"
#include "core/Logger.h"
#include "core/ProviderRegistry.h"
#include "core/SnapshotSlot.h"

namespace vtl {

std::atomic<bool> collectorRunning{true};

namespace {

constexpr double kSlowOperationMs = 5.0;

std::string formatMilliseconds(double ms) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", ms);
    return text;
}

}  // namespace

CollectorClocks CollectorClocks::system() { return {&steadyNowNs, &wallNowTicks}; }

// The rates are read once, here; changing the caller's array later has no effect. The provider and
// sink structs are copied, so only the objects they point to must outlive the collector.
Collector::Collector(const CollectorProviders& providers, const DomainRates& rates, const CollectorSinks& sinks,
                     CollectorClocks clocks)
    : providers_(providers), sinks_(sinks), clocks_(std::move(clocks)) {
    for (std::size_t slot = 0; slot < kDomainCount; ++slot) {
        scheduler_.setRate(static_cast<Domain>(slot), rates[slot]);
    }
}

// Runs one provider operation, reporting it when it was slow.
template <typename Operation>
auto Collector::timed(Domain domain, Operation&& operation) {
    const std::int64_t start = clocks_.steadyNs();
    auto result = operation();
    // Nanoseconds to milliseconds: 7,250,000 ns gives 7.25, which is above the limit and is
    // logged; exactly 5.0 is not.
    const double elapsedMs = static_cast<double>(clocks_.steadyNs() - start) / 1e6;
    if (elapsedMs > kSlowOperationMs) {
        Logger::instance().log(LogLevel::DEBUG, "collect",
                               std::string(domainTimingName(domain)) + " collection took " +
                                   formatMilliseconds(elapsedMs) + " ms");
    }
    return result;
}

Collector::Sampled Collector::sampleDueSlots(std::int64_t nowNs, SystemSnapshot& working) {
    bool changed = false;
    // Samples one slot into its member when the slot is due and has a provider.
    auto sample = [&](Domain domain, const void* provider, auto& member, auto&& operation) {
        if (provider == nullptr || !scheduler_.isDue(domain, nowNs)) return;
        member = timed(domain, operation);
        // The recorded time is the pass's, not when the operation ended, so its duration does not
        // enter the slot's last run time.
        scheduler_.markRun(domain, nowNs);
        changed = true;
    };
    ISystemMetricsProvider* metrics = providers_.systemMetrics;
    sample(Domain::Cpu, metrics, working.cpu, [&] { return metrics->sampleCpu(); });
    sample(Domain::Memory, metrics, working.memory, [&] { return metrics->sampleMemory(); });
    sample(Domain::Gpu, metrics, working.gpus, [&] { return metrics->sampleGpus(); });
    sample(Domain::Npu, metrics, working.npu, [&] { return metrics->sampleNpu(); });
    sample(Domain::Storage, metrics, working.storage, [&] { return metrics->sampleStorage(); });
    sample(Domain::Network, metrics, working.network, [&] { return metrics->sampleNetwork(); });
    sample(Domain::Power, metrics, working.power, [&] { return metrics->samplePower(); });
    sample(Domain::Thermals, metrics, working.thermals, [&] { return metrics->sampleThermals(); });
    // Enumerates one inventory into its list and status when the slot is
    // due; says whether it did.
    auto enumerate = [&](Domain domain, const auto* provider, auto& list, MetricStatus& status, auto&& operation) {
        if (provider == nullptr || !scheduler_.isDue(domain, nowNs)) return false;
        auto fresh = timed(domain, operation);
        // The status is asked for after the operation ran, in a statement of its own, so it
        // describes this enumeration and not the one before.
        takeInventory(list, status, std::move(fresh), provider->lastEnumerationStatus());
        scheduler_.markRun(domain, nowNs);
        // Set after a failed read too, so that the list's new status gets published.
        changed = true;
        return true;
    };
    const bool processesRead = enumerate(Domain::Processes, providers_.processes, working.processes,
                                         working.processesStatus, [&] { return providers_.processes->enumerate(); });
    // Only a successful read replaces the completeness; otherwise the earlier value stays.
    if (processesRead && working.processesStatus == MetricStatus::Available) {
        working.processesCompleteness = providers_.processes->lastEnumerationCompleteness();
    }
    enumerate(Domain::Services, providers_.services, working.services, working.servicesStatus,
              [&] { return providers_.services->enumerate(); });
    enumerate(Domain::Users, providers_.users, working.sessions, working.sessionsStatus,
              [&] { return providers_.users->enumerateSessions(); });
    enumerate(Domain::Startup, providers_.startup, working.startupItems, working.startupItemsStatus,
              [&] { return providers_.startup->enumerate(); });
    const bool connectionsRead = enumerate(Domain::Connections, providers_.connections, working.connections,
                                           working.connectionsStatus, [&] { return providers_.connections->enumerate(); });
    if (connectionsRead) {
        const bool read = working.connectionsStatus == MetricStatus::Available;
        // A list kept from before (Stale) keeps whose sockets it could not see.
        if (read) {
            working.connectionsHiddenPids = providers_.connections->lastHiddenOwners();
        } else if (working.connectionsStatus != MetricStatus::Stale) {
            working.connectionsHiddenPids.clear();
        }
        // Rates need two lists in a row; a failed read breaks the run.
        working.tcpTraffic = read ? providers_.connections->lastTcpTraffic() : TcpTrafficSample{MetricStatus::Unavailable, {}};
    }

    // The insights see this pass's fresh values and the carried-forward rest;
    // they add no snapshot member, so they do not make the pass publish.
    if (scheduler_.isDue(Domain::Insights, nowNs)) {
        // timed keeps the operation's result in a variable, so the lambda returns a dummy 0; a
        // void one would not compile.
        timed(Domain::Insights, [&] {
            sinks_.insights->evaluate(working, clocks_.wallTicks());
            return 0;
        });
        scheduler_.markRun(Domain::Insights, nowNs);
    }
    return {changed, processesRead && working.processesStatus == MetricStatus::Available};
}

void Collector::publish(SystemSnapshot&& working, bool freshProcessList) {
    SystemSnapshot snapshot(std::move(working));
    // The first publication gets number 1. Only the published snapshot is stamped; previous_ was
    // saved before.
    snapshot.sequence = ++publications_;
    snapshot.wallTime = clocks_.wallTicks();
    snapshot.steadyTime = clocks_.steadyNs();
    // The history comes before the slot, so by the time a reader finds the snapshot there, it has
    // already been handed to the recorder.
    sinks_.history->recordSnapshot(snapshot);
    if (freshProcessList) sinks_.history->recordProcessPass(snapshot.wallTime, snapshot.processes);
    // The queue is emptied only when a pass publishes; until then events wait, and they are
    // stamped with the time of draining, not of queueing.
    for (ActionEvent& event : sinks_.events->drain()) {
        sinks_.history->appendEvent(clocks_.wallTicks(), std::move(event.category), std::move(event.message));
    }
    sinks_.slot->publish(std::make_shared<const SystemSnapshot>(std::move(snapshot)));
}

bool Collector::runPass(std::int64_t nowNs) {
    SystemSnapshot working = previous_;
    const Sampled sampled = sampleDueSlots(nowNs, working);
    // Insights alone do not count: a pass where only they ran returns false and leaves previous_
    // as it was.
    if (!sampled.anything) return false;
    // Has to come before the move below, after which the contents of working can no longer be
    // relied on.
    previous_ = working;
    publish(std::move(working), sampled.freshProcessList);
    return true;
}

unsigned long collectorMain(void* args) {
    const auto& launch = *static_cast<const CollectorThreadArgs*>(args);
    const ProviderRegistry& registry = ProviderRegistry::instance();
    const CollectorProviders providers{registry.systemMetrics.get(), registry.processes.get(),
                                       registry.services.get(), registry.startup.get(), registry.users.get(),
                                       registry.connections.get()};
    Collector collector(providers, launch.rates ? *launch.rates : defaultDomainRates(), launch.sinks);
    while (collectorRunning.load()) {
        collector.runPass(steadyNowNs());
        // The pause comes on top of the pass's own length, so passes start more than 100 ms apart
        // and no slot reaches a full 10 Hz. A stop waits for the running pass and this pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

}  // namespace vtl
