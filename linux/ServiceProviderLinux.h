#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/ProviderInterfaces.h"
#include "linux/LinuxSources.h"
#include "linux/ServiceGroups.h"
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
    // managerAllowsUnitControl. `sources` says where the control groups
    // are.
    explicit ServiceProviderLinux(std::string busAddress = {}, std::function<bool()> mayManage = {},
                                  const LinuxSources& sources = {});

    // Loaded service units with their state, then installed services that
    // are not loaded, as Stopped (unit files read when the manager says
    // they changed and at least once a minute; aliases left out). The main
    // process and requirements cost the manager two calls per unit, so only
    // the service whose actions were asked in the last 10 s (its panel is
    // open) has them; the others read Unavailable. Each running service's
    // processor, memory and task figures come from its control group. Without a bus (a
    // container has none) or without systemd on it the list is empty and
    // Unavailable, said once at INFO, and tried again after 30 s.
    std::vector<ServiceInfo> enumerate() override;
    // Also marks the service as watched: the next passes read its details.
    ServiceActionSet queryActions(const std::string& serviceName) override;
    // restart asks the manager to restart the unit, which also starts a
    // stopped one.
    ActionResult control(const std::string& serviceName, const char* operation) override;

    MetricStatus lastEnumerationStatus() const override { return status_; }

private:
    static constexpr std::int64_t kUnitFilesIntervalNs = 60'000'000'000;
    static constexpr std::int64_t kAbsentRetryNs = 30'000'000'000;
    static constexpr std::int64_t kWatchLapseNs = 10'000'000'000;

    // No bus or no manager on it: said once at INFO, tried again later.
    void backOff(std::int64_t nowNs, const char* reason);
    // Opens the collector's connection and listens for unit file changes.
    bool connectForEnumeration();
    // The service whose panel asked for its actions lately, or "".
    std::string watchedService(std::int64_t nowNs);

    std::string busAddress_;
    std::function<bool()> mayManage_;
    BusConnection enumerationBus_;
    bool absenceAnnounced_ = false;
    std::int64_t retryAtNs_ = 0;
    std::set<std::string> installed_;  // installed service files, read at most once a minute
    std::int64_t installedReadNs_ = 0;
    // Set by the manager's UnitFilesChanged signal, through the connection's
    // match (the mutex keeps this object where it was made).
    bool unitFilesChanged_ = true;
    std::mutex watchMutex_;  // queryActions runs on the UI thread
    std::string watched_;
    std::int64_t watchedAtNs_ = 0;
    MetricStatus status_ = MetricStatus::Unavailable;
    ServiceGroups groups_;
};

}  // namespace vtl::lnx
