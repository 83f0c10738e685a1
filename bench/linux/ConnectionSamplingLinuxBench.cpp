#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "linux/ConnectionProviderLinux.h"

// One pass of the Linux connection provider on a machine holding 2000
// sockets more than it had: 1000 loopback TCP connections (both ends, this
// process's own descriptors), listed through sock_diag and, for comparison,
// through the /proc/net/ text tables. A pass also walks every process's
// descriptor folder to find the owners.

namespace vtl::lnx {
namespace {

constexpr int kConnections = 1000;

// The loopback connections, closed when the program ends.
class LoopbackConnections {
public:
    LoopbackConnections() {
        rlimit files{};
        ::getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, kConnections) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        for (int i = 0; i < kConnections; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (client < 0 || ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) break;
            held_.push_back(client);
            const int served = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (served < 0) break;
            held_.push_back(served);
        }
    }
    ~LoopbackConnections() {
        for (const int fd : held_) ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }
    LoopbackConnections(const LoopbackConnections&) = delete;
    LoopbackConnections& operator=(const LoopbackConnections&) = delete;

    std::size_t count() const { return held_.size(); }

private:
    int listener_ = -1;
    std::vector<int> held_;
};

void samplePass(benchmark::State& state, ConnectionProviderLinux::Table table) {
    // Opened once for every run: closing them would leave TIME_WAIT sockets
    // that the next run would list as well.
    static LoopbackConnections connections;
    if (connections.count() != 2 * kConnections) {
        state.SkipWithError("could not open 2000 loopback sockets");
        return;
    }
    ConnectionProviderLinux provider({}, table);
    std::size_t listed = 0;
    for (auto _ : state) {
        const std::vector<ConnectionInfo> sockets = provider.enumerate();
        listed = sockets.size();
        benchmark::DoNotOptimize(sockets.data());
    }
    state.counters["sockets"] = static_cast<double>(listed);
}

void BM_ConnectionPassSockDiag(benchmark::State& state) { samplePass(state, ConnectionProviderLinux::Table::SockDiag); }
void BM_ConnectionPassProcNet(benchmark::State& state) { samplePass(state, ConnectionProviderLinux::Table::ProcNet); }

BENCHMARK(BM_ConnectionPassSockDiag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectionPassProcNet)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vtl::lnx
