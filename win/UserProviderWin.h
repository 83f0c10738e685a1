#pragma once

#include <vector>

#include "core/ProviderInterfaces.h"

// The terminal-services sessions of the local machine. Called on the
// collector thread; keeps only the status of its last enumeration.

namespace vtl::win {

class UserProviderWin : public IUserProvider {
public:
    // Empty and ProviderError when the session list cannot be read (one
    // DEBUG line).
    std::vector<UserSession> enumerateSessions() override;
    MetricStatus lastEnumerationStatus() const override { return status_; }

private:
    MetricStatus status_ = MetricStatus::Unavailable;
};

}  // namespace vtl::win
