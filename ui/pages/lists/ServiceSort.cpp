/*
 * Sorts pointers to the services rather than copies of the records, so `services` must outlive the
 * result and not be resized meanwhile. Both sorts are stable, so equal keys keep the provider's
 * order in either direction.
 */
#include "ui/pages/lists/ServiceSort.h"

#include <algorithm>
#include <optional>

namespace vtl {

namespace {

std::optional<double> figure(const ServiceInfo& service, int column) {
    if (column == 1) return service.cpuPercent.available() ? std::optional(service.cpuPercent.value) : std::nullopt;
    if (service.memoryBytes.available()) return static_cast<double>(service.memoryBytes.value);
    return std::nullopt;
}

}  // namespace

std::vector<const ServiceInfo*> servicesInOrder(const std::vector<ServiceInfo>& services, int column, bool ascending) {
    std::vector<const ServiceInfo*> order;
    order.reserve(services.size());
    for (const ServiceInfo& service : services) order.push_back(&service);
    if (column < 0) return order;
    if (column == 0) {
        std::stable_sort(order.begin(), order.end(), [ascending](const ServiceInfo* a, const ServiceInfo* b) {
            return ascending ? a->name < b->name : b->name < a->name;
        });
        return order;
    }
    std::stable_sort(order.begin(), order.end(), [column, ascending](const ServiceInfo* a, const ServiceInfo* b) {
        const std::optional<double> left = figure(*a, column);
        const std::optional<double> right = figure(*b, column);
        // A missing figure goes last in both directions, and two missing ones count as equal: 5,
        // none, 20 gives 5, 20, none ascending and 20, 5, none descending.
        if (!left || !right) return left.has_value() && !right.has_value();
        return ascending ? *left < *right : *right < *left;
    });
    return order;
}

}  // namespace vtl
