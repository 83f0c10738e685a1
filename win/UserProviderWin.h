#pragma once

#include <vector>

#include "core/ProviderInterfaces.h"

// The terminal-services sessions of the local machine. Keeps no state;
// called on the collector thread.

namespace vtl::win {

class UserProviderWin : public IUserProvider {
public:
    // Empty when the session list cannot be read (one DEBUG line).
    std::vector<UserSession> enumerateSessions() override;
};

}  // namespace vtl::win
