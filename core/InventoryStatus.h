#pragma once

#include <utility>
#include <vector>

#include "core/MetricStatus.h"

namespace vtl {

// Takes a fresh enumeration into a snapshot's list and its status. A failure
// right after a good read keeps the list read then, marked Stale, so one
// refused call does not empty a page; a failure that persists shows as what
// it is, with an empty list.
template <typename Item>
void takeInventory(std::vector<Item>& list, MetricStatus& status, std::vector<Item>&& fresh,
                   MetricStatus freshStatus) {
    if (freshStatus != MetricStatus::Available && status == MetricStatus::Available) {
        status = MetricStatus::Stale;
        return;
    }
    list = std::move(fresh);
    status = freshStatus;
}

}  // namespace vtl
