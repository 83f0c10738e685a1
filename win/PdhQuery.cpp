/*
 * Wraps a PDH query over all instances of one performance object. The order of calls is open, then
 * collect once per sampling round, then readArray or readRawArray when collect returns true. Both
 * reads go through counterArray, which sizes and fills a buffer and passes it to a filter that
 * keeps the usable items. Errors come back as false or an empty list, so a caller cannot tell a
 * failed read from one with no instances.
 */
#include "win/PdhQuery.h"

#include <pdhmsg.h>

#include "core/Logger.h"
#include "win/portable/CounterStatus.h"

namespace vtl::win {

// The status check uses the project's own constants; the build stops here if they ever differ from
// the PDH ones.
static_assert(PDH_CSTATUS_VALID_DATA == kCounterStatusValidData && PDH_CSTATUS_NEW_DATA == kCounterStatusNewData);

std::vector<CounterSample> validCounterSamples(const PDH_FMT_COUNTERVALUE_ITEM_A* items, DWORD count) {
    std::vector<CounterSample> samples;
    samples.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        if (!counterStatusUsable(items[i].FmtValue.CStatus)) continue;
        samples.push_back({items[i].szName ? items[i].szName : "", items[i].FmtValue.doubleValue});
    }
    return samples;
}

bool PdhQuery::open(const std::string& objectName, const std::vector<std::string>& counterNames) {
    if (PdhOpenQueryA(nullptr, 0, &query) != ERROR_SUCCESS) {
        query = nullptr;
        return false;
    }
    isOpen = true;
    for (const std::string& counterName : counterNames) {
        // The wildcard selects every instance, for example "\GPU Engine(*)\Utilization
        // Percentage".
        const std::string path = "\\" + objectName + "(*)\\" + counterName;
        PDH_HCOUNTER counter = nullptr;
        if (PdhAddEnglishCounterA(query, path.c_str(), 0, &counter) != ERROR_SUCCESS) {
            // One counter that cannot be added fails the whole query. The handle stays open until
            // close(), but collect() refuses to run.
            isOpen = false;
            Logger::instance().log(LogLevel::DEBUG, "pdh", "failed to add counter " + path);
            return false;
        }
        // Positions follow counterNames, and the read methods take that same position.
        counters.push_back(counter);
    }
    return isOpen;
}

bool PdhQuery::collect() {
    if (!isOpen || counters.empty()) return false;
    if (PdhCollectQueryData(query) != ERROR_SUCCESS) return false;
    // Only successful collections count: after success, failure, success the results are false,
    // false, true, because a rate needs two collected values.
    ++collections;
    return collections > 1;
}

std::vector<CounterSample> validRawCounterSamples(const PDH_RAW_COUNTER_ITEM_A* items, DWORD count) {
    std::vector<CounterSample> samples;
    samples.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        // The status is tested first, since the value means nothing when the status is bad.
        if (!counterStatusUsable(items[i].RawValue.CStatus) || items[i].RawValue.FirstValue < 0) continue;
        samples.push_back({items[i].szName ? items[i].szName : "", static_cast<double>(items[i].RawValue.FirstValue)});
    }
    return samples;
}

namespace {

// PDH's array calls answer a size first, then the items; `call` is asked
// both ways. Nothing when either answer fails.
template <typename Item, typename Call>
std::vector<CounterSample> counterArray(Call call, std::vector<CounterSample> (*samplesOf)(const Item*, DWORD)) {
    DWORD bufferBytes = 0;
    DWORD itemCount = 0;
    // With a null buffer the expected answer is PDH_MORE_DATA plus the size. Anything else,
    // success included, means there is nothing to read.
    if (call(&bufferBytes, &itemCount, nullptr) != static_cast<PDH_STATUS>(PDH_MORE_DATA)) return {};
    std::vector<unsigned char> buffer(bufferBytes, 0);
    auto* items = reinterpret_cast<Item*>(buffer.data());
    // If instances appeared since the size was asked, the buffer may be too small; the call then
    // fails and this round yields an empty list.
    if (call(&bufferBytes, &itemCount, items) != ERROR_SUCCESS) return {};
    // The instance names point into the buffer, so the samples are built while it is still alive.
    return samplesOf(items, itemCount);
}

}  // namespace

std::vector<CounterSample> PdhQuery::readArray(std::size_t counterPosition) const {
    if (counterPosition >= counters.size()) return {};
    PDH_HCOUNTER counter = counters[counterPosition];
    return counterArray<PDH_FMT_COUNTERVALUE_ITEM_A>(
        [counter](DWORD* bytes, DWORD* count, PDH_FMT_COUNTERVALUE_ITEM_A* items) {
            return PdhGetFormattedCounterArrayA(counter, PDH_FMT_DOUBLE, bytes, count, items);
        },
        validCounterSamples);
}

std::vector<CounterSample> PdhQuery::readRawArray(std::size_t counterPosition) const {
    if (counterPosition >= counters.size()) return {};
    PDH_HCOUNTER counter = counters[counterPosition];
    return counterArray<PDH_RAW_COUNTER_ITEM_A>(
        [counter](DWORD* bytes, DWORD* count, PDH_RAW_COUNTER_ITEM_A* items) {
            return PdhGetRawCounterArrayA(counter, bytes, count, items);
        },
        validRawCounterSamples);
}

void PdhQuery::close() {
    if (query != nullptr) {
        PdhCloseQuery(query);  // frees its counters too
        // Clearing the handle makes a second close harmless, which matters because the destructor
        // calls close as well.
        query = nullptr;
    }
    counters.clear();
    isOpen = false;
}

}  // namespace vtl::win
