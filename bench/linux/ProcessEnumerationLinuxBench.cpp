#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "linux/ProcessProviderLinux.h"

// One enumeration of the Linux process provider next to the least any
// enumeration must do: open and read each process's stat and status. Both
// run over a procfs tree of fabricated processes (regular files written like
// the kernel's), and over this machine's /proc for comparison. The steady
// enumeration reads what a second of an idle machine needs; the first-sight
// one reads everything of every process, as for processes that ran.

namespace vtl::lnx {
namespace {

// This process's own files, as realistic contents for every fabricated one.
struct ProcessTexts {
    std::string stat;
    std::string status;
    std::string io;
};

ProcessTexts ownTexts() {
    auto read = [](const char* path) {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    return {read("/proc/self/stat"), read("/proc/self/status"), read("/proc/self/io")};
}

// A procfs tree of `count` processes under a temporary directory, removed
// with the object.
class FabricatedProc {
public:
    explicit FabricatedProc(int count) {
        char pattern[] = "/tmp/vtl-bench-proc-XXXXXX";
        root_ = ::mkdtemp(pattern);
        const ProcessTexts texts = ownTexts();
        const std::string afterPid = texts.stat.substr(texts.stat.find(' '));
        for (int i = 0; i < count; ++i) {
            const std::string pid = std::to_string(1000 + i);
            const std::string directory = root_ + "/" + pid;
            std::filesystem::create_directory(directory);
            std::ofstream(directory + "/stat") << pid << afterPid;
            std::ofstream(directory + "/status") << texts.status;
            std::ofstream(directory + "/io") << texts.io;
            std::filesystem::create_symlink("/usr/sbin/idle-worker-" + pid, directory + "/exe");
            pids_.push_back(pid);
        }
    }
    ~FabricatedProc() { std::filesystem::remove_all(root_); }

    const std::string& root() const { return root_; }
    const std::vector<std::string>& pids() const { return pids_; }

private:
    std::string root_;
    std::vector<std::string> pids_;
};

std::vector<std::string> listedPids(const std::string& root) {
    std::vector<std::string> pids;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") == std::string::npos) pids.push_back(name);
    }
    return pids;
}

// One open, one read into a buffer that holds the whole file, one close.
void readWhole(const std::string& path, std::vector<char>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
    ::close(fd);
}

void perProcess(benchmark::State& state, std::size_t processes) {
    state.counters["per_process"] = benchmark::Counter(static_cast<double>(processes),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

void enumerate(benchmark::State& state, const std::string& root) {
    LinuxSources sources;
    sources.procRoot = root;
    ProcessProviderLinux provider(sources);
    // Steady state: the previous reading and the executable paths are known.
    std::size_t processes = provider.enumerate().size();
    for (auto _ : state) processes = provider.enumerate().size();
    perProcess(state, processes);
}

// Every process seen for the first time: its exe link, status and io are
// read as well, as on the first enumeration and for every process that ran.
void enumerateFirstSight(benchmark::State& state, const std::string& root) {
    LinuxSources sources;
    sources.procRoot = root;
    std::size_t processes = 0;
    for (auto _ : state) processes = ProcessProviderLinux(sources).enumerate().size();
    perProcess(state, processes);
}

void floorCost(benchmark::State& state, const std::string& root, const std::vector<std::string>& pids) {
    std::vector<char> buffer(4096);
    for (auto _ : state) {
        for (const std::string& pid : pids) {
            readWhole(root + "/" + pid + "/stat", buffer);
            readWhole(root + "/" + pid + "/status", buffer);
        }
        benchmark::ClobberMemory();
    }
    perProcess(state, pids.size());
}

void BM_EnumerateFabricated(benchmark::State& state) {
    const FabricatedProc proc(static_cast<int>(state.range(0)));
    enumerate(state, proc.root());
}
BENCHMARK(BM_EnumerateFabricated)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_EnumerateFabricatedFirstSight(benchmark::State& state) {
    const FabricatedProc proc(static_cast<int>(state.range(0)));
    enumerateFirstSight(state, proc.root());
}
BENCHMARK(BM_EnumerateFabricatedFirstSight)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_OpenReadStatAndStatusFabricated(benchmark::State& state) {
    const FabricatedProc proc(static_cast<int>(state.range(0)));
    floorCost(state, proc.root(), proc.pids());
}
BENCHMARK(BM_OpenReadStatAndStatusFabricated)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_EnumerateThisMachine(benchmark::State& state) { enumerate(state, "/proc"); }
BENCHMARK(BM_EnumerateThisMachine)->Unit(benchmark::kMicrosecond);

void BM_OpenReadStatAndStatusThisMachine(benchmark::State& state) { floorCost(state, "/proc", listedPids("/proc")); }
BENCHMARK(BM_OpenReadStatAndStatusThisMachine)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vtl::lnx
