/*
 * Builds the table of sampling rates and names the slots for log lines. domainRatesFor starts from
 * defaultDomainRates and overwrites the configurable slots, so a slot the configuration does not
 * cover keeps its default. The tables are returned by value and no state is shared.
 */
#include "core/Domain.h"

#include "core/AppConfig.h"

namespace vtl {

DomainRates defaultDomainRates() {
    // Zeroes the whole table first, so a slot without an assignment below, such as Npu, is never
    // due.
    DomainRates rates{};
    rates[static_cast<std::size_t>(Domain::Cpu)] = 5.0;
    rates[static_cast<std::size_t>(Domain::Memory)] = 2.0;
    rates[static_cast<std::size_t>(Domain::Gpu)] = 1.0;
    rates[static_cast<std::size_t>(Domain::Storage)] = 2.0;
    rates[static_cast<std::size_t>(Domain::Network)] = 2.0;
    rates[static_cast<std::size_t>(Domain::Power)] = 1.0;
    rates[static_cast<std::size_t>(Domain::Thermals)] = 1.0;
    rates[static_cast<std::size_t>(Domain::Processes)] = 1.0;
    // Rates below 1 are periods longer than a second: 0.5 is every 2 s, 0.2 every 5 s and 0.1
    // every 10 s.
    rates[static_cast<std::size_t>(Domain::Services)] = 0.5;
    rates[static_cast<std::size_t>(Domain::Users)] = 0.2;
    rates[static_cast<std::size_t>(Domain::Startup)] = 0.1;
    rates[static_cast<std::size_t>(Domain::Insights)] = 0.2;
    // With the processes they belong to, so the two lists agree on who owns what.
    rates[static_cast<std::size_t>(Domain::Connections)] = 1.0;
    return rates;
}

DomainRates domainRatesFor(const AppConfig& config) {
    DomainRates rates = defaultDomainRates();
    rates[static_cast<std::size_t>(Domain::Cpu)] = config.cpuSampleHz;
    rates[static_cast<std::size_t>(Domain::Memory)] = config.memorySampleHz;
    rates[static_cast<std::size_t>(Domain::Storage)] = config.diskSampleHz;
    rates[static_cast<std::size_t>(Domain::Network)] = config.networkSampleHz;
    rates[static_cast<std::size_t>(Domain::Processes)] = config.processSampleHz;
    // One setting drives both slots, so changing the process rate cannot pull the two lists apart.
    rates[static_cast<std::size_t>(Domain::Connections)] = config.processSampleHz;
    rates[static_cast<std::size_t>(Domain::Thermals)] = config.thermalSampleHz;
    return rates;
}

const char* domainTimingName(Domain domain) {
    switch (domain) {
        case Domain::Cpu: return "cpu";
        case Domain::Memory: return "memory";
        case Domain::Gpu: return "gpu";
        case Domain::Npu: return "npu";
        case Domain::Storage: return "storage";
        case Domain::Network: return "network";
        case Domain::Power: return "power";
        case Domain::Thermals: return "thermals";
        case Domain::Processes: return "processes";
        case Domain::Services: return "services";
        case Domain::Users: return "users";
        case Domain::Startup: return "startup";
        case Domain::Insights: return "insights";
        case Domain::Connections: return "connections";
    }
    // Reached only by a number outside the enumeration; the caller gets a printable string even
    // then, not null.
    return "?";
}

}  // namespace vtl
