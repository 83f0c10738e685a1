#pragma once

#include "core/SystemSnapshot.h"

namespace vtl {

class HistoryStore;

// Appends the nine whole-machine series of one published snapshot, stamped
// with its wall time. A value that is not Available never contributes, and
// the two directions of disks (and of interfaces) are recorded only together.
void recordSnapshotHistory(HistoryStore& store, const SystemSnapshot& snapshot);

}  // namespace vtl
