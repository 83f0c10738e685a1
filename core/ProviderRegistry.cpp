/*
 * Keeps one process-wide set of providers, built on the first call to the accessor, with pointers
 * that stay null until a setter fills them.
 */
#include "core/ProviderRegistry.h"

#include <utility>

namespace vtl {

ProviderRegistry& ProviderRegistry::instance() {
    static ProviderRegistry registry;
    return registry;
}

void ProviderRegistry::setSystemMetrics(std::shared_ptr<ISystemMetricsProvider>&& provider) {
    // The move hands over the caller's reference without touching the count, so the caller's
    // pointer is empty afterwards; passing an empty pointer clears the slot.
    systemMetrics = std::move(provider);
}

void ProviderRegistry::setProcesses(std::shared_ptr<IProcessProvider>&& provider) {
    processes = std::move(provider);
}

void ProviderRegistry::setServices(std::shared_ptr<IServiceProvider>&& provider) {
    services = std::move(provider);
}

void ProviderRegistry::setStartup(std::shared_ptr<IStartupProvider>&& provider) {
    startup = std::move(provider);
}

void ProviderRegistry::setUsers(std::shared_ptr<IUserProvider>&& provider) {
    users = std::move(provider);
}

void ProviderRegistry::setConnections(std::shared_ptr<IConnectionProvider>&& provider) {
    connections = std::move(provider);
}

}  // namespace vtl
