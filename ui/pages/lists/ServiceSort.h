#pragma once

#include <vector>

#include "core/TelemetryRecords.h"

namespace vtl {

// The services in the order the Services page shows them: the provider's
// order for column -1, otherwise by the column's key (0 name, 1 CPU, 2
// memory), smaller first when ascending. A service whose figure was not
// measured comes after every measured one either way, so a sort by CPU
// starts with the busiest service, not with the stopped ones.
std::vector<const ServiceInfo*> servicesInOrder(const std::vector<ServiceInfo>& services, int column, bool ascending);

}  // namespace vtl
