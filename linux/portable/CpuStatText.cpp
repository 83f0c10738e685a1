/*
 * Derives processor load from the cumulative counters of two /proc/stat readings.
 * parseProcStatCpus splits each reading into a total and per-processor ticks, and
 * utilizationFromStat reshapes both for the shared arithmetic, then sets the core numbers and
 * decides the total separately. The caller keeps the previous reading, since nothing is stored
 * here.
 */
#include "linux/portable/CpuStatText.h"

#include <algorithm>

#include "linux/portable/TextFields.h"

namespace vtl::lnx {

namespace {

// The busy and idle sums of one "cpu" line's columns after the name.
std::optional<CpuTicks> ticksFrom(const std::vector<std::string_view>& fields) {
    // user nice system idle iowait irq softirq steal [guest guest_nice]
    if (fields.size() < 9) return std::nullopt;
    // Index 0 of fields is the line's name, so column i sits at i + 1. The size check above covers
    // the name and eight columns; one unreadable column rejects the whole line.
    std::array<std::uint64_t, kCpuModeCount> value{};
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::optional<std::uint64_t> number = unsignedFrom(fields[i + 1]);
        if (!number) return std::nullopt;
        value[i] = *number;
    }
    // Columns 100 0 50 800 20 5 5 0 give busy 100 + 0 + 50 + 5 + 5 + 0 = 160 and idle 800 + 20 =
    // 820. The leading 0 is the processor number, which the parser fills in.
    return CpuTicks{0, value[0] + value[1] + value[2] + value[5] + value[6] + value[7], value[3] + value[4], value};
}

// Busy and idle as the processor-times shape the shared arithmetic takes:
// "kernel" time there includes the idle time.
sampling::ProcessorTimes asProcessorTimes(const CpuTicks& ticks) {
    // Busy 160 and idle 820 become {820, 980, 0}: the busy ticks are all added to the idle ones in
    // the second figure, so the difference of the first two is the busy time.
    return {ticks.idleTicks, ticks.idleTicks + ticks.busyTicks, 0};
}

std::vector<sampling::ProcessorTimes> asProcessorTimes(const std::vector<CpuTicks>& cpus) {
    std::vector<sampling::ProcessorTimes> times;
    times.reserve(cpus.size());
    for (const CpuTicks& cpu : cpus) times.push_back(asProcessorTimes(cpu));
    return times;
}

bool sameProcessors(const std::vector<CpuTicks>& a, const std::vector<CpuTicks>& b) {
    // Lengths and order are compared too, because the readings are later matched by position.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CpuTicks& x, const CpuTicks& y) { return x.number == y.number; });
}

}  // namespace

ProcStatCpus parseProcStatCpus(std::string_view procStat) {
    ProcStatCpus result;
    forEachLine(procStat, [&](std::string_view line) {
        if (!line.starts_with("cpu")) return;
        const std::vector<std::string_view> fields = columns(line);
        std::optional<CpuTicks> ticks = ticksFrom(fields);
        if (!ticks) return;
        const std::string_view name = fields[0];
        // The bare name is the sum line and has to be told apart before the digits are parsed. A
        // name with anything but a number after "cpu" is dropped.
        if (name == "cpu") {
            result.total = ticks;
        } else if (const std::optional<std::uint64_t> number = unsignedFrom(name.substr(3));
                   number && *number <= UINT32_MAX) {
            ticks->number = static_cast<std::uint32_t>(*number);
            result.cpus.push_back(*ticks);
        }
    });
    return result;
}

sampling::CpuModeTicks modeTicksOf(const CpuTicks& ticks) {
    sampling::CpuModeTicks reading;
    for (std::size_t i = 0; i < reading.size(); ++i) reading[i] = ticks.modeTicks[i];
    return reading;
}

sampling::CpuUtilization utilizationFromStat(const ProcStatCpus& previous, const ProcStatCpus& current) {
    const std::vector<sampling::ProcessorTimes> now = asProcessorTimes(current.cpus);
    // A changed processor list passes an empty earlier reading, just as on the first call, so no
    // processor is compared with another one's counters.
    const std::vector<sampling::ProcessorTimes> before =
        sameProcessors(previous.cpus, current.cpus) ? asProcessorTimes(previous.cpus)
                                                    : std::vector<sampling::ProcessorTimes>{};
    sampling::CpuUtilization result =
        sampling::utilizationBetween(before, now, static_cast<std::uint32_t>(current.cpus.size()));
    // Position and processor number part ways when one is offline: with lines cpu0 and cpu2, the
    // second core gets index 2.
    for (std::size_t i = 0; i < result.cores.size(); ++i) result.cores[i].index = current.cpus[i].number;
    if (!previous.total || !current.total) {
        // Without two totals there is nothing to compare, so the value stays at its default and is
        // not marked Stale.
        result.total = MetricValue<double>{};
    } else if (current.total->idleTicks < previous.total->idleTicks ||
               current.total->busyTicks < previous.total->busyTicks) {
        // The "cpu" line sums the online processors only: one going offline
        // takes its time out of the sum, which then goes backwards.
        result.total = MetricValue<double>::missing(MetricStatus::Stale);
    } else {
        result.total = sampling::systemUtilizationBetween(asProcessorTimes(*previous.total),
                                                     asProcessorTimes(*current.total));
    }
    return result;
}

}  // namespace vtl::lnx
