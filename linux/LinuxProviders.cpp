#include "linux/LinuxProviders.h"

#include <cstdlib>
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
    LinuxSources sources;
    // A control-group tree of the caller's choosing: lets a test show
    // services and limits on a machine that runs no service manager.
    if (const char* cgroupRoot = std::getenv("VTL_CGROUP_ROOT")) sources.cgroupRoot = cgroupRoot;
    ProviderRegistry& registry = ProviderRegistry::instance();
    registry.setSystemMetrics(std::make_shared<SystemMetricsProviderLinux>(sources));
    registry.setProcesses(std::make_shared<ProcessProviderLinux>());
    registry.setServices(std::make_shared<ServiceProviderLinux>(std::string(), std::function<bool()>(), sources));
    registry.setStartup(std::make_shared<StartupProviderLinux>());
    registry.setUsers(std::make_shared<UserProviderLinux>());
    registry.setConnections(std::make_shared<ConnectionProviderLinux>());
}

}  // namespace vtl::lnx
