#pragma once

#include <cstdint>
#include <vector>

#include "core/ProviderInterfaces.h"

// The TCP and UDP tables of the IP helper with their owning processes, IPv4
// and IPv6. Byte counts per connection need elevation to switch on, so they
// are NotSupported here. Called on the collector thread; keeps its buffers
// (so a steady table is read in one call a pass) and the last status.

namespace vtl::win {

class ConnectionProviderWin : public IConnectionProvider {
public:
    std::vector<ConnectionInfo> enumerate() override;
    MetricStatus lastEnumerationStatus() const override { return status_; }

private:
    std::vector<std::uint8_t> buffers_[4];
    MetricStatus status_ = MetricStatus::Unavailable;
};

}  // namespace vtl::win
