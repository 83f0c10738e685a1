#pragma once

#include <memory>

#include "core/ProviderInterfaces.h"

// Owns the six providers for the life of the process. Filled once by the
// front end before the collector thread starts and only read afterwards, so
// the members need no lock.

namespace vtl {

class ProviderRegistry {
public:
    static ProviderRegistry& instance();

    // Each setter releases the provider held before.
    void setSystemMetrics(std::shared_ptr<ISystemMetricsProvider>&& provider);
    void setProcesses(std::shared_ptr<IProcessProvider>&& provider);
    void setServices(std::shared_ptr<IServiceProvider>&& provider);
    void setStartup(std::shared_ptr<IStartupProvider>&& provider);
    void setUsers(std::shared_ptr<IUserProvider>&& provider);
    void setConnections(std::shared_ptr<IConnectionProvider>&& provider);

    std::shared_ptr<ISystemMetricsProvider> systemMetrics;
    std::shared_ptr<IProcessProvider> processes;
    std::shared_ptr<IServiceProvider> services;
    std::shared_ptr<IStartupProvider> startup;
    std::shared_ptr<IUserProvider> users;
    std::shared_ptr<IConnectionProvider> connections;
};

}  // namespace vtl
