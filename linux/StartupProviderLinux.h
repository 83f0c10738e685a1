#pragma once

#include <string>
#include <vector>

#include "core/ProviderInterfaces.h"

// Startup items from the XDG autostart directories. enumerate runs on the
// collector thread and setEnabled on the UI thread; neither keeps state, and
// setEnabled replaces a user file in one step, so enumerate reads either the
// old file or the new one.

namespace vtl::lnx {

struct AutostartDirectories {
    std::string user;                 // ~/.config/autostart
    std::vector<std::string> system;  // /etc/xdg/autostart, in precedence order
};

// From XDG_CONFIG_HOME (else HOME/.config) and XDG_CONFIG_DIRS (else /etc/xdg).
AutostartDirectories autostartDirectoriesFromEnvironment();

class StartupProviderLinux : public IStartupProvider {
public:
    explicit StartupProviderLinux(AutostartDirectories directories = autostartDirectoriesFromEnvironment());

    std::vector<StartupItem> enumerate() override;
    // Off: a user file with Hidden=true (the user's own file is edited, a
    // system entry gets a shadowing copy). On: the shadowing copy of a system
    // entry is removed when it is exactly the one written here; any other
    // user file (and a user entry) is edited back on.
    ActionResult setEnabled(const std::string& itemId, bool enable) override;
    // A directory that is missing or cannot be listed holds no entries for
    // this user, so the list is always what could be read.
    MetricStatus lastEnumerationStatus() const override { return MetricStatus::Available; }

private:
    AutostartDirectories directories_;
};

}  // namespace vtl::lnx
