#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "linux/ServiceGroups.h"

// What measuring the running services by their control groups adds to one
// services pass: three small files per service (cpu.stat, memory.current,
// pids.current), for a server's worth of units, their groups known from an
// earlier pass. The tree is regular files under a temporary directory,
// written like the kernel's.

namespace vtl::lnx {
namespace {

class ServiceGroupTree {
public:
    explicit ServiceGroupTree(int count) {
        char pattern[] = "/tmp/vtl-groups-XXXXXX";
        root_ = ::mkdtemp(pattern);
        std::ofstream(root_ + "/cgroup.controllers") << "cpu memory pids\n";
        for (int i = 0; i < count; ++i) {
            const std::string name = "unit" + std::to_string(i) + ".service";
            const std::string group = root_ + "/system.slice/" + name;
            std::filesystem::create_directories(group);
            std::ofstream(group + "/cpu.stat") << "usage_usec 123456789\nuser_usec 100000000\nsystem_usec 23456789\n"
                                                  "nr_periods 0\nnr_throttled 0\nthrottled_usec 0\n";
            std::ofstream(group + "/memory.current") << "73400320\n";
            std::ofstream(group + "/pids.current") << "5\n";
            names_.push_back(name);
        }
    }
    ~ServiceGroupTree() { std::filesystem::remove_all(root_); }
    ServiceGroupTree(const ServiceGroupTree&) = delete;
    ServiceGroupTree& operator=(const ServiceGroupTree&) = delete;

    const std::string& root() const { return root_; }
    const std::vector<std::string>& names() const { return names_; }

private:
    std::string root_;
    std::vector<std::string> names_;
};

void BM_MeasureRunningServices(benchmark::State& state) {
    const ServiceGroupTree tree(static_cast<int>(state.range(0)));
    LinuxSources sources;
    sources.cgroupRoot = tree.root();
    ServiceGroups groups(sources);
    std::vector<ServiceInfo> services(tree.names().size());
    for (std::size_t i = 0; i < services.size(); ++i) services[i].name = tree.names()[i];
    for (auto _ : state) {
        for (ServiceInfo& service : services) {
            groups.measure(service, true, [&] { return std::optional<std::string>("/system.slice/" + service.name); });
        }
        groups.endPass();
        benchmark::DoNotOptimize(services.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MeasureRunningServices)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vtl::lnx
