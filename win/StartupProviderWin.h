#pragma once

#include <string>
#include <vector>

#include "core/ProviderInterfaces.h"

// Programs started at sign-in: the Run keys of HKCU and HKLM, with the shell's
// approval values deciding whether each entry is enabled, and the user and
// all-users startup folders. The collector thread calls enumerate and the UI
// thread calls setEnabled; the provider keeps no state, so they share nothing.

namespace vtl::win {

class StartupProviderWin : public IStartupProvider {
public:
    std::vector<StartupItem> enumerate() override;
    ActionResult setEnabled(const std::string& itemId, bool enable) override;
    // A Run key or folder that is missing or refused holds no entries for
    // this user, so the list is always what could be read.
    MetricStatus lastEnumerationStatus() const override { return MetricStatus::Available; }
};

}  // namespace vtl::win
