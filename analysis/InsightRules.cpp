/*
 * Decides which insights the current readings and the recent history justify, and writes their
 * texts. evaluateRules calls one function per rule, and each either returns early or appends a
 * single insight to the shared output list. Some rules weigh the readings across a window, some
 * compare the current frame with the oldest usable one in the window, and others look at the
 * present alone. No rule reads what another has added, and nothing is kept between calls, so
 * continuity over time is left to the caller.
 */
#include "analysis/InsightRules.h"

#include <algorithm>
#include <string>
#include <utility>

#include "analysis/InsightTextFormat.h"

namespace vtl {
namespace {

// Fixed parts of the rules that no threshold names.
constexpr double kCpuSuggestionPercent = 90.0;
// A top process at exactly this share or below is left out of the CPU evidence, so an idle
// machine's leader is not presented as a consumer.
constexpr double kTopConsumerMinimumPercent = 1.0;
constexpr double kBatterySuggestionPercent = 20.0;
constexpr double kLaunchCpuPercent = 70.0;
// In ticks, like the sightings' times and `now`, whereas the thresholds give their windows in
// milliseconds.
constexpr std::int64_t kLaunchRecentTicks = 120 * kTicksPerSecond;
constexpr double kLaunchConfidence = 0.7;
constexpr double kBytesPerMiB = 1048576.0;

// What differs between the sustained and the critical CPU rule; the check itself is shared.
struct CpuRule {
    const char* id;
    InsightSeverity severity;
    double threshold;
    std::int64_t windowMs;
};

// Fires when every CPU reading in the window reaches the threshold and the history covers that
// window. `current` serves only to name the top process; the average comes from the window.
void evaluateCpuRule(const CpuRule& rule, const SignalFrame& current, const FrameHistory& history, std::int64_t now,
                     std::vector<Insight>& out) {
    if (history.empty()) return;
    int count = 0;
    double sum = 0.0;
    bool allAtOrAbove = true;
    forEachWindowFrame(history, rule.windowMs, now, [&](const SignalFrame& frame) {
        // A frame without a CPU reading is skipped: it neither breaks the run nor lowers the
        // average.
        if (!frame.hasCpu) return;
        ++count;
        sum += frame.cpuTotal;
        if (!(frame.cpuTotal >= rule.threshold)) allAtOrAbove = false;  // NaN counts as below
    });
    // With no readings allAtOrAbove would still be true, so the count is tested too, which also
    // keeps the division below from dividing by zero. coversWindow keeps a short history from
    // passing for a full window.
    if (count == 0 || !allAtOrAbove || !coversWindow(history, rule.windowMs, now)) return;

    const double average = sum / count;
    const std::string title = rule.severity == InsightSeverity::Critical
                                  ? "CPU saturation is critical (" + formatPercent(average) + " average)"
                                  : "CPU is running hot (" + formatPercent(average) + " average)";
    Insight insight = makeInsight(rule.id, "cpu", rule.severity, 1.0, title,
                                  "CPU utilization has stayed at or above " + formatPercent(rule.threshold) +
                                      " for the last " + windowMinutesText(rule.windowMs) + " minutes.");
    insight.evidence.push_back("Average CPU utilization over the window: " + formatPercent(average));
    // The name and share are those of this moment and may belong to a process that did not cause
    // the earlier load.
    if (!current.topCpuName.empty() && current.topCpuPercent > kTopConsumerMinimumPercent) {
        insight.evidence.push_back("Current top consumer: " + current.topCpuName + " at " +
                                   formatPercent(current.topCpuPercent));
    }
    // Tests the average, not the rule's threshold: with a threshold of 85, readings of 86, 88 and
    // 90 average 88 and fire without a suggestion, while 88, 90 and 95 average 91 and get one.
    if (average >= kCpuSuggestionPercent) {
        insight.suggestion = "Inspect the top process on the Performance > CPU view before considering any action.";
    }
    out.push_back(std::move(insight));
}

// Judges the current frame alone, so it can fire on the first evaluation and stops as soon as one
// reading falls below the threshold.
void evaluateMemoryPressure(const InsightThresholds& thresholds, const SignalFrame& current,
                            std::vector<Insight>& out) {
    if (!current.hasMemory) return;
    const double pressure = current.memoryPressure;
    // Written as a negated comparison so that a NaN pressure also returns here; a plain less-than
    // would let it through.
    if (!(pressure >= thresholds.memoryPressurePercent)) return;

    const InsightSeverity severity =
        pressure >= thresholds.memoryPressureCriticalPercent ? InsightSeverity::Critical : InsightSeverity::Warning;
    // A nonzero limit changes only the wording and adds a line of evidence; severity depends on
    // pressure alone.
    const bool limited = current.memoryLimitBytes != 0;
    Insight insight = makeInsight("memory.pressure", "memory", severity, 1.0,
                                  "Memory pressure is high (" + formatPercent(pressure) + ")",
                                  std::string(limited ? "Memory usage of this control group is "
                                                      : "Physical memory usage is ") +
                                      formatGiB(current.memoryUsedBytes) + " and memory pressure is " +
                                      formatPercent(pressure) + ".");
    insight.evidence.push_back("Memory pressure: " + formatPercent(pressure));
    if (limited) insight.evidence.push_back("Memory limit of this control group: " + formatGiB(current.memoryLimitBytes));
    if (!current.topMemoryName.empty()) {
        insight.evidence.push_back("Largest working set right now: " + current.topMemoryName + " (" +
                                   formatGiB(current.topMemoryBytes) + ")");
        insight.suggestion = "Open Performance > Memory and inspect " + current.topMemoryName + " in the process list.";
    }
    out.push_back(std::move(insight));
}

// Compares memory in use now with the oldest frame of the window that has a memory reading. It
// does not ask for a fully covered window, so fast growth can fire soon after start, and what
// happened between the two frames has no influence.
void evaluateMemoryGrowth(const InsightThresholds& thresholds, const SignalFrame& current, const FrameHistory& history,
                          std::int64_t now, std::vector<Insight>& out) {
    if (!current.hasMemory || history.size() < 2) return;
    const SignalFrame* base = firstWindowFrame(history, thresholds.memoryGrowthWindowMs, now,
                                               [](const SignalFrame& frame) { return frame.hasMemory; });
    // A base of zero bytes would make the growth a division by zero.
    if (base == nullptr || base->memoryUsedBytes == 0) return;

    // Converted before subtracting because the byte counts are unsigned: a fall in usage would
    // wrap to a huge number instead of giving a negative growth.
    const double oldBytes = static_cast<double>(base->memoryUsedBytes);
    const double newBytes = static_cast<double>(current.memoryUsedBytes);
    // A fraction, not a percentage: from 8 GiB to 10 GiB is 2 / 8 = 0.25, which the title
    // multiplies by 100 and shows as 25.0%.
    const double growth = (newBytes - oldBytes) / oldBytes;
    if (!(growth >= thresholds.memoryGrowthFraction)) return;

    // Uses the real age of the base frame, which can be less than the window. Whole minutes are
    // kept, with 1 as the least: 150 seconds gives 2, and 40 seconds gives 1 rather than 0.
    const std::string minutes = std::to_string(std::max<std::int64_t>(1, (now - base->time) / kTicksPerMinute));
    // The subtraction is unsigned, so the comparison guards it; a growth threshold of zero or less
    // would let a shrinking value get this far.
    const std::uint64_t grownBytes =
        current.memoryUsedBytes > base->memoryUsedBytes ? current.memoryUsedBytes - base->memoryUsedBytes : 0;
    Insight insight =
        makeInsight("memory.growth", "memory", InsightSeverity::Warning, 1.0,
                    "Memory usage increased " + formatPercent(growth * 100.0) + " in the last " + minutes + " minutes",
                    "Physical memory in use grew from " + formatGiB(base->memoryUsedBytes) + " to " +
                        formatGiB(current.memoryUsedBytes) + " over the last " + minutes + " minutes.");
    insight.evidence.push_back("Measured growth: " + formatGiB(grownBytes));
    if (!current.topMemoryName.empty()) {
        insight.evidence.push_back("Largest consumer right now: " + current.topMemoryName + " (" +
                                   formatGiB(current.topMemoryBytes) + ")");
    }
    insight.suggestion =
        "Correlate with the memory timeline and inspect the largest consumers before drawing conclusions.";
    out.push_back(std::move(insight));
}

// Fires when the busiest-disk reading stays at or above the threshold throughout a covered window.
// As each frame holds just the maximum, different disks may have carried the load at different
// moments, and the text names none.
void evaluateDiskBusy(const InsightThresholds& thresholds, const SignalFrame& current, const FrameHistory& history,
                      std::int64_t now, std::vector<Insight>& out) {
    int count = 0;
    double sum = 0.0;
    // Starts from the current frame, so the rule stays silent while the
    // disks report no busy time now.
    bool allAtOrAbove = current.hasDiskBusy;
    forEachWindowFrame(history, thresholds.diskBusyWindowMs, now, [&](const SignalFrame& frame) {
        // Frames without busy time are left out of both the check and the average.
        if (!frame.hasDiskBusy) return;
        ++count;
        sum += frame.diskBusyMax;
        if (!(frame.diskBusyMax >= thresholds.diskBusyPercent)) allAtOrAbove = false;
    });
    if (count == 0 || !allAtOrAbove || !coversWindow(history, thresholds.diskBusyWindowMs, now)) return;

    const double average = sum / count;
    Insight insight =
        makeInsight("disk.busy", "disk", InsightSeverity::Warning, 1.0,
                    "Disk is saturated (" + formatPercent(average) + " average busy time)",
                    "At least one physical disk has been at or above " + formatPercent(thresholds.diskBusyPercent) +
                        " busy time for the last " + windowMinutesText(thresholds.diskBusyWindowMs) + " minutes.");
    insight.evidence.push_back("Average busy time over the window: " + formatPercent(average));
    // Read and write are added together and taken from the current frame, unlike the busy time
    // above, which is averaged.
    insight.evidence.push_back("Current throughput: " + formatMiBps(current.diskReadTotal + current.diskWriteTotal));
    insight.suggestion =
        "Use the Performance > Disk view and sort processes by disk I/O to identify the responsible process.";
    out.push_back(std::move(insight));
}

void evaluateNetworkHigh(const InsightThresholds& thresholds, const FrameHistory& history, std::int64_t now,
                         std::vector<Insight>& out) {
    // The threshold is in MiB per second and the frames hold bytes per second, so 50 becomes
    // 52,428,800. Receive and send are each held against this limit; their sum is not.
    const double limit = thresholds.networkMiBPerSecond * kBytesPerMiB;
    int count = 0;
    double rxSum = 0.0;
    double txSum = 0.0;
    bool anyAtOrAbove = false;
    forEachWindowFrame(history, thresholds.networkWindowMs, now, [&](const SignalFrame& frame) {
        // Network totals have no availability flag here, so each frame in the window counts,
        // including one whose totals are zero.
        ++count;
        rxSum += frame.netRxTotal;
        txSum += frame.netTxTotal;
        if (frame.netRxTotal >= limit || frame.netTxTotal >= limit) anyAtOrAbove = true;
    });
    if (count == 0 || !anyAtOrAbove || !coversWindow(history, thresholds.networkWindowMs, now)) return;

    Insight insight = makeInsight(
        "network.high", "network", InsightSeverity::Info, 1.0, "Sustained high network activity",
        "Network throughput has exceeded " + std::to_string(static_cast<std::int64_t>(thresholds.networkMiBPerSecond)) +
            " MiB/s (rx or tx) for the last " + windowSecondsText(thresholds.networkWindowMs) + " seconds.");
    insight.evidence.push_back("Average RX over the window: " + formatMiBps(rxSum / count));
    insight.evidence.push_back("Average TX over the window: " + formatMiBps(txSum / count));
    out.push_back(std::move(insight));
}

// Needs both a hot sensor now and a rise across the window: a steady high temperature does not
// fire, nor does a quick rise that ends below the minimum. With window readings of 70, 60 and 78
// the rise is 8, from the oldest, not 18.
void evaluateThermal(const InsightThresholds& thresholds, const SignalFrame& current, const FrameHistory& history,
                     std::int64_t now, std::vector<Insight>& out) {
    const double hottest = current.thermalMax;
    // The negated comparison also rejects a NaN temperature. A history of one frame holds just the
    // current reading, which leaves nothing to compare it with.
    if (!current.hasThermal || !(hottest >= thresholds.thermalMinimumCelsius) || history.size() < 2) return;
    // Measured against the oldest reading of the window, not the coolest.
    const SignalFrame* base = firstWindowFrame(history, thresholds.thermalWindowMs, now,
                                               [](const SignalFrame& frame) { return frame.hasThermal; });
    if (base == nullptr) return;
    // Each frame stores only its maximum, so the two values may come from different sensors.
    const double rise = hottest - base->thermalMax;
    if (!(rise >= thresholds.thermalRiseCelsius)) return;

    Insight insight = makeInsight("thermal.escalation", "thermal", InsightSeverity::Warning, 1.0,
                                  "Temperature is climbing (" + formatOneDecimal(hottest) + " C)",
                                  "The hottest reported sensor rose from " + formatOneDecimal(base->thermalMax) +
                                      " C to " + formatOneDecimal(hottest) + " C within the last " +
                                      windowMinutesText(thresholds.thermalWindowMs) + " minutes.");
    insight.evidence.push_back("Current hottest sensor: " + formatOneDecimal(hottest) + " C");
    insight.evidence.push_back("Rise over window: " + formatOneDecimal(rise) + " C");
    out.push_back(std::move(insight));
}

// Compares the charge now with the oldest battery reading in the window and fires on a large
// enough drop. Being on battery is required of the current frame only; the base frame needs just a
// reading.
void evaluatePowerDrain(const InsightThresholds& thresholds, const SignalFrame& current, const FrameHistory& history,
                        std::int64_t now, std::vector<Insight>& out) {
    if (!current.onBattery || !current.hasBattery || history.size() < 2) return;
    const SignalFrame* base = firstWindowFrame(history, thresholds.batteryWindowMs, now,
                                               [](const SignalFrame& frame) { return frame.hasBattery; });
    if (base == nullptr) return;
    const double before = base->batteryPercent;
    const double nowPercent = current.batteryPercent;
    // In percentage points: from 80 to 74 is a drop of 6. A battery that gained charge gives a
    // negative number.
    const double drop = before - nowPercent;
    if (!(drop >= thresholds.batteryDropPercent)) return;

    // The CPU average is gathered only after the rule has decided to fire; it adds evidence and
    // does not affect the outcome.
    int cpuCount = 0;
    double cpuSum = 0.0;
    forEachWindowFrame(history, thresholds.batteryWindowMs, now, [&](const SignalFrame& frame) {
        if (!frame.hasCpu) return;
        ++cpuCount;
        cpuSum += frame.cpuTotal;
    });

    Insight insight = makeInsight("power.drain", "power", InsightSeverity::Warning, 1.0,
                                  "Battery is draining quickly (-" + formatPercent(drop) + ")",
                                  "Battery charge fell from " + formatPercent(before) + " to " +
                                      formatPercent(nowPercent) + " while on battery power within the last " +
                                      windowMinutesText(thresholds.batteryWindowMs) + " minutes.");
    insight.evidence.push_back("Measured drop: " + formatPercent(drop));
    // With no CPU readings the insight still goes out, but without the CPU line, the extra series
    // or a suggestion.
    if (cpuCount > 0) {
        const double averageCpu = cpuSum / cpuCount;
        insight.evidence.push_back("Average CPU while on battery: " + formatPercent(averageCpu));
        // The power category supplies only the battery series, and the line above cites CPU, so
        // its chart is added as well.
        insight.series.push_back("cpu.total");
        if (averageCpu >= kBatterySuggestionPercent) {
            insight.suggestion =
                "Check the top processes by CPU; sustained load shortens battery runtime considerably.";
        }
    }
    out.push_back(std::move(insight));
}

// Links high CPU now with a recent sighting that bears the top process's name. Since names are all
// it matches, it reports a confidence below 1 and says so in its summary.
void evaluateProcessLaunch(const SignalFrame& current, const ProcessSightings& sightings, std::int64_t now,
                           std::vector<Insight>& out) {
    if (!current.hasCpu || !(current.cpuTotal >= kLaunchCpuPercent) || current.topCpuName.empty()) return;
    // The first recent identity with the top process's name, in key order; it
    // may be another process of that name than the one on top.
    const auto match = std::find_if(sightings.begin(), sightings.end(), [&](const auto& entry) {
        // The limit is inclusive: a process first seen exactly 120 seconds ago still matches, and
        // one tick earlier does not.
        return entry.second.firstSeen >= now - kLaunchRecentTicks && entry.second.name == current.topCpuName;
    });
    if (match == sightings.end()) return;

    const std::string& name = match->second.name;
    // Whole seconds, fraction dropped; a process first seen in this very evaluation shows 0.
    const std::int64_t secondsAgo = (now - match->second.firstSeen) / kTicksPerSecond;
    // The sighting's key is part of the id, so another launched process becomes a new insight with
    // its own first-seen time instead of continuing the previous one.
    Insight insight =
        makeInsight("process.launch:" + match->first, "process", InsightSeverity::Info, kLaunchConfidence,
                    "High CPU coincides with a recently started process",
                    "The process " + name + " started within the last two minutes and CPU is currently at " +
                        formatPercent(current.cpuTotal) + ". This is a correlation, not a proven cause.");
    insight.evidence.push_back(name + " first seen " + std::to_string(secondsAgo) + " s ago");
    insight.evidence.push_back("CPU utilization now: " + formatPercent(current.cpuTotal));
    insight.evidence.push_back("Top consumer now: " + current.topCpuName + " (" + formatPercent(current.topCpuPercent) +
                               ")");
    out.push_back(std::move(insight));
}

}  // namespace

std::vector<Insight> evaluateRules(const InsightThresholds& thresholds, const SignalFrame& current,
                                   const FrameHistory& history, const ProcessSightings& sightings, std::int64_t now) {
    // Both CPU rules may fire in the same evaluation. Their ids differ, so a caller that stores
    // insights by id keeps the two side by side.
    std::vector<Insight> fired;
    evaluateCpuRule(
        {"cpu.sustained", InsightSeverity::Warning, thresholds.cpuSustainedPercent, thresholds.cpuSustainedWindowMs},
        current, history, now, fired);
    evaluateCpuRule(
        {"cpu.critical", InsightSeverity::Critical, thresholds.cpuCriticalPercent, thresholds.cpuCriticalWindowMs},
        current, history, now, fired);
    evaluateMemoryPressure(thresholds, current, fired);
    evaluateMemoryGrowth(thresholds, current, history, now, fired);
    evaluateDiskBusy(thresholds, current, history, now, fired);
    evaluateNetworkHigh(thresholds, history, now, fired);
    evaluateThermal(thresholds, current, history, now, fired);
    evaluatePowerDrain(thresholds, current, history, now, fired);
    evaluateProcessLaunch(current, sightings, now, fired);
    return fired;
}

}  // namespace vtl
