#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "core/CollectionScheduler.h"
#include "core/CollectorSinks.h"
#include "core/Domain.h"
#include "core/ProviderInterfaces.h"
#include "core/SystemSnapshot.h"

// The collector keeps the model current on its own thread. Each pass copies
// the previous snapshot, samples every due slot through the providers (no
// lock around provider calls: the providers' sampling state belongs to this
// thread), and publishes when anything was sampled. Everything shared with
// other threads is reached through objects that lock for themselves: the
// snapshot slot, the history store, the action event queue and the insight
// engine. A Collector object itself is used by one thread only.

namespace vtl {

// Non-owning: the provider registry keeps the providers alive. A null
// provider leaves its slots unsampled.
struct CollectorProviders {
    ISystemMetricsProvider* systemMetrics = nullptr;
    IProcessProvider* processes = nullptr;
    IServiceProvider* services = nullptr;
    IStartupProvider* startup = nullptr;
    IUserProvider* users = nullptr;
    IConnectionProvider* connections = nullptr;
};

// The clocks a pass reads besides the time it is given: the monotonic clock
// around each timed operation and for publication, the system clock for
// publication, insight evaluation and event stamps.
struct CollectorClocks {
    std::function<std::int64_t()> steadyNs;
    std::function<std::int64_t()> wallTicks;

    static CollectorClocks system();
};

class Collector {
public:
    Collector(const CollectorProviders& providers, const DomainRates& rates, const CollectorSinks& sinks,
              CollectorClocks clocks = CollectorClocks::system());

    // One pass at monotonic time nowNs; every due test and markRun of the
    // pass uses it. Returns whether a snapshot was published.
    bool runPass(std::int64_t nowNs);

    std::uint64_t publishedCount() const { return publications_; }
    const CollectionScheduler& scheduler() const { return scheduler_; }

private:
    // What a pass sampled: anything at all, and a process list read afresh
    // (not a failed read's carried-forward list).
    struct Sampled {
        bool anything = false;
        bool freshProcessList = false;
    };

    template <typename Operation>
    auto timed(Domain domain, Operation&& operation);
    Sampled sampleDueSlots(std::int64_t nowNs, SystemSnapshot& working);
    void publish(SystemSnapshot&& working, bool freshProcessList);

    CollectorProviders providers_;
    CollectorSinks sinks_;
    CollectorClocks clocks_;
    CollectionScheduler scheduler_;
    std::uint64_t publications_ = 0;
    SystemSnapshot previous_;
};

// True from program start; the front end clears it to stop the collector,
// which notices at the top of its next pass.
extern std::atomic<bool> collectorRunning;

// What the thread entry is started with.
struct CollectorThreadArgs {
    const DomainRates* rates = nullptr;  // null: the default rates
    CollectorSinks sinks;
};

// Thread entry: passes every 100 ms until collectorRunning is false, with the
// providers of the registry. `args` points to CollectorThreadArgs, which must
// outlive the thread. Returns 0.
unsigned long collectorMain(void* args);

}  // namespace vtl
