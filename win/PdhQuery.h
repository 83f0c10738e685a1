#pragma once

#include <string>
#include <vector>

#include <windows.h>
#include <pdh.h>

#include "win/portable/CounterSample.h"

// One performance-counter query with its counters, owned by one provider's
// private state and used only on the collector thread. `open` is attempted
// once for the life of the owner (the owner sets `setupDone`); a query that
// failed to open stays failed.

namespace vtl::win {

// The items of a formatted counter array that carry a usable value (valid or
// new data), in PDH's order.
std::vector<CounterSample> validCounterSamples(const PDH_FMT_COUNTERVALUE_ITEM_A* items, DWORD count);
// The same for raw items, whose first value is a count; a negative count is
// not one.
std::vector<CounterSample> validRawCounterSamples(const PDH_RAW_COUNTER_ITEM_A* items, DWORD count);

struct PdhQuery {
    PDH_HQUERY query = nullptr;
    std::vector<PDH_HCOUNTER> counters;
    int collections = 0;
    bool isOpen = false;
    bool setupDone = false;

    PdhQuery() = default;
    PdhQuery(const PdhQuery&) = delete;
    PdhQuery& operator=(const PdhQuery&) = delete;
    ~PdhQuery() { close(); }

    // Adds "\<object>(*)\<counter>" for each name, English names.
    bool open(const std::string& objectName, const std::vector<std::string>& counterNames);
    // True only from the second successful collection on: the first one
    // primes the rate counters.
    bool collect();
    std::vector<CounterSample> readArray(std::size_t counterPosition) const;
    // The counters' raw first values: for a rate counter the cumulative
    // count the rate is formed from (bytes since boot for the disk rates).
    std::vector<CounterSample> readRawArray(std::size_t counterPosition) const;
    void close();
};

}  // namespace vtl::win
