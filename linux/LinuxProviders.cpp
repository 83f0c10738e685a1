#include "linux/LinuxProviders.h"

#include <memory>

#include "core/ProviderRegistry.h"
#include "linux/ConnectionProviderLinux.h"
#include "linux/ProcessProviderLinux.h"
#include "linux/ServiceProviderLinux.h"
#include "linux/StartupProviderLinux.h"
#include "linux/SystemMetricsProviderLinux.h"
#include "linux/UserProviderLinux.h"

namespace vtl::lnx {

void createLinuxProviders() {
    ProviderRegistry& registry = ProviderRegistry::instance();
    registry.setSystemMetrics(std::make_shared<SystemMetricsProviderLinux>());
    registry.setProcesses(std::make_shared<ProcessProviderLinux>());
    registry.setServices(std::make_shared<ServiceProviderLinux>());
    registry.setStartup(std::make_shared<StartupProviderLinux>());
    registry.setUsers(std::make_shared<UserProviderLinux>());
    registry.setConnections(std::make_shared<ConnectionProviderLinux>());
}

}  // namespace vtl::lnx
