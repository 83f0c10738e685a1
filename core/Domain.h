#pragma once

#include <array>
#include <cstddef>

namespace vtl {

// The collector's scheduling slots; the numbers index the rate table.
enum class Domain : int {
    Cpu = 0,
    Memory = 1,
    Gpu = 2,
    Npu = 3,
    Storage = 4,
    Network = 5,
    Power = 6,
    Thermals = 7,
    Processes = 8,
    Services = 9,
    Users = 10,
    Startup = 11,
    Insights = 12,
    Connections = 13,
};

inline constexpr std::size_t kDomainCount = 14;

// Rates in hertz, indexed by Domain; 0 never runs.
using DomainRates = std::array<double, kDomainCount>;

// The rates every front end starts from. GPU adapters are sampled once a
// second so that machines that have them show them; the NPU slot stays idle.
DomainRates defaultDomainRates();

struct AppConfig;

// The default rates with the six configurable slots (CPU, memory, storage,
// network, processes, thermals) at the configured values; connections follow
// the processes.
DomainRates domainRatesFor(const AppConfig& config);

// Name used in the collector's timing lines ("cpu collection took ...").
const char* domainTimingName(Domain domain);

}  // namespace vtl
