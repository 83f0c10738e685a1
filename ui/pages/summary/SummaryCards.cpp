/*
 * Turns one snapshot and the rail's values into the texts of the Summary cards. A small function
 * per topic picks a large value and a small detail line, and summaryCards puts the results in grid
 * order. Storage and network share RatePair to add up rates over several devices. Where a reading
 * is missing, the card generally shows a placeholder instead of a number that could be taken for a
 * measurement.
 */
#include "ui/pages/summary/SummaryCards.h"

#include "ui/text/FormatBounded.h"
#include "ui/text/Formatters.h"
#include "ui/text/TextCut.h"

namespace vtl {

namespace {

constexpr double bytesPerGiB = 1073741824.0;
constexpr double bytesPerMiB = 1048576.0;
// Longest adapter name, in UTF-16 units, that is used as the card's large value.
constexpr std::size_t gpuNameUnits = 18;

// Gives the cards' numeric texts one common bound of 96.
template <typename... Args>
std::u16string cardText(const char* format, Args... args) {
    return formatBounded<96>(format, args...);
}

// Sums of two rates over the items where each is measured; nothing when no
// first rate is measured at all.
struct RatePair {
    double first = 0;
    double second = 0;
    bool measured = false;

    // Only the first rate sets the flag. An item with an unmeasured second rate adds nothing to
    // that sum, so 2097152 first and no second shows as "2.0 / 0.0 MiB/s" on the storage card; a
    // second rate alone still leaves the card at "--".
    void add(const MetricValue<std::uint64_t>& a, const MetricValue<std::uint64_t>& b) {
        if (a.available()) {
            first += static_cast<double>(a.value);
            measured = true;
        }
        if (b.available()) second += static_cast<double>(b.value);
    }
};

// The percentage is the rail's shown value, while the logical and physical core counts are taken
// from the snapshot.
SummaryCard cpuCard(const SystemSnapshot& snapshot, const RailData& rail) {
    // An unmeasured total has no number to show; a 0 would claim an idle CPU.
    return {u"CPU", rail.cpu.available() ? cardText("%.1f %%", rail.cpu.value) : u"--",
            FormatMeasured(snapshot.cpu.logicalProcessors, FormatUnsigned) + u"L/" +
                FormatMeasured(snapshot.cpu.physicalCores, FormatUnsigned) + u"P cores",
            PerfView::Cpu};
}

SummaryCard memoryCard(const MemoryMetrics& memory) {
    std::u16string value = u"--";
    if (memory.usedBytes.available()) {
        // With 8589934592 bytes used of 17179869184 this reads "8.0 / 16.0 GiB".
        value = cardText("%.1f / %.1f GiB", static_cast<double>(memory.usedBytes.value) / bytesPerGiB,
                         static_cast<double>(memory.totalBytes.value) / bytesPerGiB);
    }
    // An unmeasured load would read as "pressure 0%": a calm machine it may not be.
    std::u16string detail = memory.loadPercent.available() ? cardText("pressure %.0f%%", memory.loadPercent.value)
                                                            : toUtf16(metricStatusName(memory.loadPercent.status));
    return {u"MEMORY", value, std::move(detail), PerfView::Memory};
}

// The first adapter decides what is shown: with its utilization measured, the rail's GPU value
// appears; without it, the adapter's shortened name. No adapter at all gives "none", and the small
// line counts every adapter.
SummaryCard gpuCard(const SystemSnapshot& snapshot, const RailData& rail) {
    std::u16string value = u"none";
    if (!snapshot.gpus.empty()) {
        const GpuAdapterMetrics& first = snapshot.gpus.front();
        value = first.utilization.available() ? cardText("%.1f %%", rail.gpu.value)
                                              : cutUtf16(shownUtf16(first.name, gpuNameUnits), gpuNameUnits);
    }
    return {u"GPU", value, cardText("%zu adapter(s)", snapshot.gpus.size()), PerfView::Gpu};
}

SummaryCard storageCard(const SystemSnapshot& snapshot) {
    RatePair rates;
    std::size_t volumes = 0;
    for (const DiskMetrics& disk : snapshot.storage) {
        rates.add(disk.readBytesPerSec, disk.writeBytesPerSec);
        // Volumes are counted even on a disk whose rates are unmeasured, so the small line can
        // hold a number while the value is "--".
        volumes += disk.volumes.size();
    }
    return {u"STORAGE",
            rates.measured ? cardText("%.1f / %.1f MiB/s", rates.first / bytesPerMiB, rates.second / bytesPerMiB)
                           : u"--",
            cardText("%zu volume(s)", volumes), PerfView::Disk};
}

SummaryCard networkCard(const SystemSnapshot& snapshot) {
    RatePair rates;
    // Received bytes are the first rate, so they alone decide whether the card has a value.
    for (const NetworkInterfaceMetrics& link : snapshot.network) rates.add(link.rxBytesPerSec, link.txBytesPerSec);
    return {u"NETWORK",
            rates.measured ? cardText("%.2f / %.2f MiB/s", rates.first / bytesPerMiB, rates.second / bytesPerMiB)
                           : u"--",
            cardText("%zu interface(s)", snapshot.network.size()), PerfView::Network};
}

SummaryCard powerCard(const PowerMetrics& power) {
    std::u16string value = power.onAcPower.value ? u"AC power" : u"--";
    if (power.batteryPercent.available()) {
        // A measured battery level replaces the text chosen above. The cast matches %d and drops
        // any fraction, so the level is not rounded up.
        value = cardText("%d %%", static_cast<int>(power.batteryPercent.value));
        // A source the system could not tell is left unsaid, not called a battery.
        if (power.onAcPower.available()) value += power.onAcPower.value ? u" (AC)" : u" (battery)";
    }
    return {u"POWER", value, {}, PerfView::Power};
}

SummaryCard thermalCard(const std::vector<ThermalSensor>& sensors) {
    // Below-zero readings are real readings: the search starts far below them.
    double hottest = -1000;
    bool measured = false;
    for (const ThermalSensor& sensor : sensors) {
        if (!sensor.celsius.available()) continue;
        measured = true;
        if (sensor.celsius.value > hottest) hottest = sensor.celsius.value;
    }
    return {u"THERMALS", measured ? cardText("%.1f C", hottest) : u"n/a", {}, PerfView::Thermals};
}

}  // namespace

std::array<SummaryCard, summaryCardCount> summaryCards(const SystemSnapshot& snapshot, const RailData& rail) {
    // The order is the grid order, and the page uses a card's index for its place and its
    // clickable rectangle. The NPU card is fixed text and turns its sparkline off.
    return {cpuCard(snapshot, rail),
            memoryCard(snapshot.memory),
            gpuCard(snapshot, rail),
            storageCard(snapshot),
            networkCard(snapshot),
            powerCard(snapshot.power),
            thermalCard(snapshot.thermals),
            SummaryCard{u"NPU", u"n/a", {}, PerfView::Npu, false}};
}

}  // namespace vtl
