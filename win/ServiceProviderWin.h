#pragma once

#include <string>
#include <vector>

#include "core/ProviderInterfaces.h"

// Services through the service control manager. The collector thread calls
// enumerate; the UI thread calls queryActions and control (a stop or restart
// blocks it for up to about five seconds while the service stops). The only
// state is the status of the last enumeration, which only the collector
// thread writes and reads, so the two threads share nothing here.

namespace vtl::win {

class ServiceProviderWin : public IServiceProvider {
public:
    std::vector<ServiceInfo> enumerate() override;
    ServiceActionSet queryActions(const std::string& serviceName) override;
    ActionResult control(const std::string& serviceName, const char* operation) override;
    MetricStatus lastEnumerationStatus() const override { return status_; }

private:
    MetricStatus status_ = MetricStatus::Unavailable;
};

}  // namespace vtl::win
