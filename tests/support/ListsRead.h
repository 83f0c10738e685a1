#pragma once

#include "core/SystemSnapshot.h"

namespace vtl::test {

// Marks every inventory of a hand-built snapshot as read, as the collector
// does after an enumeration that worked.
inline void markListsRead(SystemSnapshot& snapshot) {
    snapshot.processesStatus = MetricStatus::Available;
    snapshot.servicesStatus = MetricStatus::Available;
    snapshot.startupItemsStatus = MetricStatus::Available;
    snapshot.sessionsStatus = MetricStatus::Available;
    snapshot.connectionsStatus = MetricStatus::Available;
}

}  // namespace vtl::test
