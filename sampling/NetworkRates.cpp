/*
 * Turns interface rows into metric records with byte rates and running byte totals. networkRecords
 * matches each row by index to the counters kept in the state, takes the rates from the old
 * readings, then advances the totals and keeps the counters for the next call. The same state must
 * be passed from call to call, with nowNs read from one nanosecond clock.
 */
#include "sampling/NetworkRates.h"

#include <utility>

#include "sampling/DecimalText.h"
#include "sampling/WholeBytes.h"

namespace vtl::sampling {

std::uint64_t counterRate(std::uint64_t previous, std::uint64_t current, double elapsedSeconds) {
    // This also keeps the division away from zero and the unsigned subtraction from wrapping.
    if (elapsedSeconds <= 0.0 || current <= previous) return 0;
    // A very short interval can push the quotient past what the record holds.
    return wholeBytes(static_cast<double>(current - previous) / elapsedSeconds);
}

MetricValue<std::uint64_t> linkSpeedMbps(std::uint64_t bitsPerSecond) {
    if (bitsPerSecond == 0) return MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    return MetricValue<std::uint64_t>::of(bitsPerSecond / 1000000u);
}

namespace {

const InterfaceCounters* findCounters(const std::vector<InterfaceCounters>& counters, std::uint32_t index) {
    for (const InterfaceCounters& entry : counters) {
        if (entry.index == index) return &entry;
    }
    return nullptr;
}

}  // namespace

std::vector<NetworkInterfaceMetrics> networkRecords(
    const std::vector<InterfaceRow>& rows,
    const std::map<std::uint32_t, std::vector<std::string>>& addressesByIndex, std::int64_t nowNs,
    NetworkRateState& state) {
    const double elapsedSeconds =
        state.hasPrevious ? static_cast<double>(nowNs - state.previousTimeNs) / 1e9 : 0.0;
    // The old counters are moved out so that the loop can refill the list. An interface without a
    // row in this call is thereby forgotten, and its totals start afresh if it returns.
    const std::vector<InterfaceCounters> previous = std::move(state.previousCounters);
    state.previousCounters.clear();

    std::vector<NetworkInterfaceMetrics> records;
    records.reserve(rows.size());
    for (const InterfaceRow& row : rows) {
        if (row.isFilter) continue;

        NetworkInterfaceMetrics record;
        record.id = decimalUnsigned32(row.index);
        record.name = row.alias.empty() ? "if" + decimalUnsigned32(row.index) : row.alias;
        record.isUp = row.operationallyUp && row.mediaConnected;
        record.linkSpeedMbps = linkSpeedMbps(row.transmitLinkSpeedBitsPerSec);

        const InterfaceCounters* before = findCounters(previous, row.index);
        if (!row.countersRead) {
            record.rxBytesTotal = record.txBytesTotal = MetricValue<std::uint64_t>::missing(MetricStatus::ProviderError);
            if (before != nullptr) {
                // The old totals are carried over so that they go on after a failed read. They are
                // barred from the next rate because the elapsed time reaches back only one call,
                // while their reading is older.
                state.previousCounters.push_back(*before);
                state.previousCounters.back().readLastCall = false;
            }
        } else {
            if (state.hasPrevious && elapsedSeconds > 0.0 && before != nullptr && before->readLastCall) {
                // The rates must be taken before advance below replaces the kept reading. Going
                // from 1000 to 4000 bytes in 2 seconds gives 1500.
                record.rxBytesPerSec = MetricValue<std::uint64_t>::of(
                    counterRate(before->received.reading(), row.receivedBytes, elapsedSeconds));
                record.txBytesPerSec = MetricValue<std::uint64_t>::of(
                    counterRate(before->sent.reading(), row.sentBytes, elapsedSeconds));
            }
            InterfaceCounters counters = before != nullptr ? *before : InterfaceCounters{row.index, {}, {}, true};
            counters.readLastCall = true;
            record.rxBytesTotal = MetricValue<std::uint64_t>::of(counters.received.advance(row.receivedBytes));
            record.txBytesTotal = MetricValue<std::uint64_t>::of(counters.sent.advance(row.sentBytes));
            state.previousCounters.push_back(counters);
        }

        const auto addresses = addressesByIndex.find(row.index);
        if (addresses != addressesByIndex.end()) record.addresses = addresses->second;

        records.push_back(std::move(record));
    }
    state.hasPrevious = true;
    state.previousTimeNs = nowNs;
    return records;
}

}  // namespace vtl::sampling
