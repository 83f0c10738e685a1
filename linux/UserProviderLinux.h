#pragma once

#include <string>
#include <vector>

#include "core/ProviderInterfaces.h"

// Login sessions from logind over the system bus, or from the utmp file on
// machines without it. Called only on the collector thread; no state.

namespace vtl::lnx {

class UserProviderLinux : public IUserProvider {
public:
    // `busAddress` empty: the system bus.
    explicit UserProviderLinux(std::string busAddress = {}, std::string utmpPath = "/var/run/utmp");

    std::vector<UserSession> enumerateSessions() override;

private:
    std::string busAddress_;
    std::string utmpPath_;
};

}  // namespace vtl::lnx
