/*
 * Puts the concrete Windows providers behind the interfaces that the registry hands out. Each
 * object is created straight into a shared pointer and passed on at once, so code that reaches the
 * providers through the registry needs none of their headers.
 */
#include "win/WindowsProviders.h"

#include <memory>

#include "core/ProviderRegistry.h"
#include "win/ConnectionProviderWin.h"
#include "win/ProcessProviderWin.h"
#include "win/ServiceProviderWin.h"
#include "win/StartupProviderWin.h"
#include "win/SystemMetricsProviderWin.h"
#include "win/UserProviderWin.h"

namespace vtl::win {

void createWindowsProviders() {
    ProviderRegistry& registry = ProviderRegistry::instance();
    registry.setSystemMetrics(std::make_shared<SystemMetricsProviderWin>());
    registry.setProcesses(std::make_shared<ProcessProviderWin>());
    registry.setServices(std::make_shared<ServiceProviderWin>());
    registry.setStartup(std::make_shared<StartupProviderWin>());
    registry.setUsers(std::make_shared<UserProviderWin>());
    registry.setConnections(std::make_shared<ConnectionProviderWin>());
}

}  // namespace vtl::win
