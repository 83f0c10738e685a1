/*
 * Measures what one collector pass costs on a busy desktop, with fake providers in place of the
 * real system. The three benchmarks fill the same fakes and are read together: the full pass, the
 * fakes' own share of it, and a plain copy of the larger lists for comparison. Filling and wiring
 * happen before the timed loops, so only the loop bodies count.
 */
#include <benchmark/benchmark.h>

#include "analysis/AlertCentre.h"
#include "analysis/CollectorWiring.h"
#include "analysis/HistoryStore.h"
#include "analysis/InsightEngine.h"
#include "core/ActionEventQueue.h"
#include "core/Collector.h"
#include "core/SnapshotSlot.h"
#include "tests/support/FakeProviders.h"

namespace vtl {
namespace {

// A busy desktop: 300 processes, 200 services, 40 startup items, 16 cores.
void fillBusyDesktop(test::FakeProviderSet& fakes) {
    for (std::uint32_t core = 0; core < 16; ++core) {
        fakes.metrics.cpu.cores.push_back({core, MetricValue<double>::of(12.0), MetricValue<std::uint64_t>::of(3'600'000)});
    }
    fakes.metrics.cpu.utilization = MetricValue<double>::of(23.0);
    fakes.metrics.cpu.name = "Sixteen Core Processor";
    fakes.metrics.memory.loadPercent = MetricValue<double>::of(55.0);
    // Process ids are multiples of 4 on Windows: 4, 8 and so on up to 1200 make the 300 processes.
    for (std::uint32_t pid = 4; pid < 4 + 300 * 4; pid += 4) {
        ProcessInfo process;
        process.pid = pid;
        process.name = "process" + std::to_string(pid) + ".exe";
        // At 44 characters or more, these paths exceed the buffer std::string keeps inside itself
        // in the usual libraries, so copying one allocates memory, as real paths would.
        process.imagePath = "C:\\Program Files\\Vendor\\Product\\" + process.name;
        process.user = "DESKTOP\\user";
        process.cpuPercent = MetricValue<double>::of(0.5);
        fakes.processes.processes.push_back(std::move(process));
    }
    for (int i = 0; i < 200; ++i) {
        ServiceInfo service;
        service.name = "Service" + std::to_string(i);
        service.displayName = "Some Windows Service number " + std::to_string(i);
        service.state = "Running";
        service.dependencies = {"RpcSs"};
        fakes.services.services.push_back(std::move(service));
    }
    for (int i = 0; i < 40; ++i) {
        StartupItem item;
        item.name = "Updater" + std::to_string(i);
        item.id = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\" + item.name;
        item.command = "\"C:\\Program Files\\Vendor\\updater.exe\" /background";
        fakes.startup.items.push_back(std::move(item));
    }
}

// Every slot due on every pass, insights off: the collector's own work plus
// the fakes handing out their lists.
DomainRates everySamplingSlot() {
    DomainRates rates = defaultDomainRates();
    // The evaluator is still handed to the collector below; this zero rate is what keeps its work
    // out of the figure.
    rates[static_cast<std::size_t>(Domain::Insights)] = 0.0;
    return rates;
}

void BM_PublishingPass(benchmark::State& state) {
    test::FakeProviderSet fakes;
    fillBusyDesktop(fakes);
    SnapshotSlot slot;
    HistoryStore history;
    ActionEventQueue events;
    InsightEngine insights;
    AlertCentre alerts;
    HistoryRecorder recorder(history);
    InsightEvaluator evaluator(insights, alerts);
    // The collector is given the addresses of the objects above, so they are declared first and
    // outlive it. They also serve the whole run: later passes meet the history that earlier ones
    // left.
    Collector collector({&fakes.metrics, &fakes.processes, &fakes.services, &fakes.startup, &fakes.users},
                        everySamplingSlot(), {&slot, &recorder, &events, &evaluator});
    std::int64_t now = 1'000'000'000;
    for (auto _ : state) {
        fakes.calls.clear();
        // An invented clock: it jumps ahead before each pass, to 21,000,000,000 on the first, so
        // slots come due without any real waiting.
        now += 20'000'000'000;
        benchmark::DoNotOptimize(collector.runPass(now));
    }
}
BENCHMARK(BM_PublishingPass);

// What the fakes alone cost per pass (copying out their lists), to subtract.
void BM_FakeProviderCalls(benchmark::State& state) {
    test::FakeProviderSet fakes;
    fillBusyDesktop(fakes);
    for (auto _ : state) {
        // Emptied inside the loop, as in the full pass, so nothing piles up over the iterations
        // and the clearing costs the same in both figures.
        fakes.calls.clear();
        // A new snapshot each time, so freeing the lists is timed along with copying them out.
        SystemSnapshot sink;
        sink.cpu = fakes.metrics.sampleCpu();
        sink.memory = fakes.metrics.sampleMemory();
        sink.gpus = fakes.metrics.sampleGpus();
        sink.storage = fakes.metrics.sampleStorage();
        sink.network = fakes.metrics.sampleNetwork();
        sink.power = fakes.metrics.samplePower();
        sink.thermals = fakes.metrics.sampleThermals();
        sink.processes = fakes.processes.enumerate();
        sink.services = fakes.services.enumerate();
        sink.sessions = fakes.users.enumerateSessions();
        sink.startupItems = fakes.startup.enumerate();
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(BM_FakeProviderCalls);

// Copies a snapshot put together straight from the fakes' data, with no provider call or collector
// involved. Only the processor, processes, services and startup items are filled in; the rest
// keeps its defaults, so the figure covers the long lists and not a complete snapshot.
void BM_DeepCopyOfThatSnapshot(benchmark::State& state) {
    test::FakeProviderSet fakes;
    fillBusyDesktop(fakes);
    SystemSnapshot snapshot;
    snapshot.cpu = fakes.metrics.cpu;
    snapshot.processes = fakes.processes.processes;
    snapshot.services = fakes.services.services;
    snapshot.startupItems = fakes.startup.items;
    for (auto _ : state) {
        SystemSnapshot copy = snapshot;
        // Keeps the compiler from dropping a copy that nothing reads. The copy is destroyed at the
        // end of each iteration, so that is timed too.
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_DeepCopyOfThatSnapshot);

}  // namespace
}  // namespace vtl
