#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/ProviderInterfaces.h"
#include "linux/SystemBus.h"

// Services from systemd's manager over D-Bus. enumerate runs on the
// collector thread and keeps its own bus connection; queryActions and
// control run on the UI thread and open one per call, since an sd-bus
// connection belongs to one thread.

namespace vtl::lnx {

// Whether the manager would let this process start and stop units: root
// may; others as polkit decides, counting a grant that a polkit agent can
// obtain by asking (an administrator on a desktop).
bool managerAllowsUnitControl(const std::string& busAddress);

class ServiceProviderLinux : public IServiceProvider {
public:
    // `busAddress` empty: the system bus. `mayManage` answers whether the
    // manager would allow this process to control units; by default
    // managerAllowsUnitControl.
    explicit ServiceProviderLinux(std::string busAddress = {}, std::function<bool()> mayManage = {});

    // Loaded service units with their state, main process and requirements,
    // then installed services that are not loaded, as Stopped (unit files
    // read at most once a minute; aliases left out). Without a bus (a
    // container has none) or without systemd on it the list is empty and
    // Unavailable, said once at INFO, and tried again after 30 s.
    std::vector<ServiceInfo> enumerate() override;
    ServiceActionSet queryActions(const std::string& serviceName) override;
    // restart asks the manager to restart the unit, which also starts a
    // stopped one.
    ActionResult control(const std::string& serviceName, const char* operation) override;

    MetricStatus lastEnumerationStatus() const override { return status_; }

private:
    static constexpr std::int64_t kUnitFilesIntervalNs = 60'000'000'000;
    static constexpr std::int64_t kAbsentRetryNs = 30'000'000'000;

    // No bus or no manager on it: said once at INFO, tried again later.
    void backOff(std::int64_t nowNs, const char* reason);

    std::string busAddress_;
    std::function<bool()> mayManage_;
    BusConnection enumerationBus_;
    bool absenceAnnounced_ = false;
    std::int64_t retryAtNs_ = 0;
    std::set<std::string> installed_;  // installed service files, read at most once a minute
    std::int64_t installedReadNs_ = 0;
    MetricStatus status_ = MetricStatus::Unavailable;
};

}  // namespace vtl::lnx
