#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ProviderInterfaces.h"
#include "linux/SystemBus.h"

// Services from systemd's manager over D-Bus. enumerate runs on the
// collector thread and keeps its own bus connection; queryActions and
// control run on the UI thread and open one per call, since an sd-bus
// connection belongs to one thread.

namespace vtl::lnx {

// Whether the manager would let this process start and stop units without
// asking anyone: root may; others as polkit decides without interaction.
bool managerAllowsUnitControl(const std::string& busAddress);

class ServiceProviderLinux : public IServiceProvider {
public:
    // `busAddress` empty: the system bus. `mayManage` answers whether the
    // manager would allow this process to control units; by default
    // managerAllowsUnitControl.
    explicit ServiceProviderLinux(std::string busAddress = {}, std::function<bool()> mayManage = {});

    // Loaded service units with their state, main process and requirements,
    // then installed services that are not loaded, as Stopped. Without a
    // bus (a container has none) the list is empty, said once at INFO.
    std::vector<ServiceInfo> enumerate() override;
    ServiceActionSet queryActions(const std::string& serviceName) override;
    // restart asks the manager to restart the unit, which also starts a
    // stopped one.
    ActionResult control(const std::string& serviceName, const char* operation) override;

private:
    std::string busAddress_;
    std::function<bool()> mayManage_;
    BusConnection enumerationBus_;
    bool noBusAnnounced_ = false;
};

}  // namespace vtl::lnx
