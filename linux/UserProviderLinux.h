#pragma once

#include <string>
#include <vector>

#include "core/ProviderInterfaces.h"

// Login sessions from logind over the system bus, or from the utmp file on
// machines without it. Called only on the collector thread; keeps only the
// status of its last enumeration.

namespace vtl::lnx {

class UserProviderLinux : public IUserProvider {
public:
    // `busAddress` empty: the system bus.
    explicit UserProviderLinux(std::string busAddress = {}, std::string utmpPath = "/var/run/utmp");

    // Unavailable without logind and utmp, PermissionDenied when utmp is
    // refused.
    std::vector<UserSession> enumerateSessions() override;
    MetricStatus lastEnumerationStatus() const override { return status_; }

private:
    std::string busAddress_;
    std::string utmpPath_;
    MetricStatus status_ = MetricStatus::Unavailable;
};

}  // namespace vtl::lnx
