/*
 * Condenses one snapshot into the flat set of numbers that the insight rules read.
 * buildSignalFrame starts from a default frame, fills in the processor and memory figures itself,
 * then passes the same frame to one helper per device group and finally to the process selection.
 * The helpers only add to totals or raise maxima, so they rely on the frame's zero defaults and
 * must run once per frame. Every reading is tested for availability before its value is used.
 */
#include "analysis/SignalFrame.h"

#include <vector>

#include "analysis/TopProcesses.h"

namespace vtl {
namespace {

// Written as "greater than" so that a NaN reading never replaces the maximum.
void raiseMaximum(double& maximum, double value) {
    if (value > maximum) maximum = value;
}

void addStorage(SignalFrame& frame, const std::vector<DiskMetrics>& disks) {
    for (const DiskMetrics& disk : disks) {
        if (disk.busyPercent.available()) {
            frame.hasDiskBusy = true;
            raiseMaximum(frame.diskBusyMax, disk.busyPercent.value);
        }
        if (disk.readBytesPerSec.available()) {
            // Totals have no flag of their own, so 0 can mean idle disks as well as none measured.
            frame.diskReadTotal += static_cast<double>(disk.readBytesPerSec.value);
        }
        if (disk.writeBytesPerSec.available()) {
            frame.diskWriteTotal += static_cast<double>(disk.writeBytesPerSec.value);
        }
    }
}

void addNetwork(SignalFrame& frame, const std::vector<NetworkInterfaceMetrics>& interfaces) {
    for (const NetworkInterfaceMetrics& nic : interfaces) {
        if (nic.isVirtual) continue;  // its traffic is not the machine's
        if (nic.rxBytesPerSec.available()) frame.netRxTotal += static_cast<double>(nic.rxBytesPerSec.value);
        if (nic.txBytesPerSec.available()) frame.netTxTotal += static_cast<double>(nic.txBytesPerSec.value);
    }
}

void addThermals(SignalFrame& frame, const std::vector<ThermalSensor>& sensors) {
    for (const ThermalSensor& sensor : sensors) {
        if (!sensor.celsius.available()) continue;
        // Set for any measured sensor, even one whose reading leaves the maximum at 0.
        frame.hasThermal = true;
        raiseMaximum(frame.thermalMax, sensor.celsius.value);
    }
}

void addTopProcesses(SignalFrame& frame, const std::vector<ProcessInfo>& processes) {
    const std::vector<ProcessInfo> topCpu = selectTopProcesses(processes, 1, ProcessOrder::ByCpuDescending);
    // The selection returns a process whenever the list is not empty, even if none was measured,
    // so the winner's own reading is checked before its name is taken.
    if (!topCpu.empty() && topCpu.front().cpuPercent.available()) {
        frame.topCpuName = topCpu.front().name;
        frame.topCpuPercent = topCpu.front().cpuPercent.value;
    }
    const std::vector<ProcessInfo> topMemory = selectTopProcesses(processes, 1, ProcessOrder::ByWorkingSetDescending);
    if (!topMemory.empty() && topMemory.front().workingSetBytes.available()) {
        frame.topMemoryName = topMemory.front().name;
        frame.topMemoryBytes = topMemory.front().workingSetBytes.value;
    }
}

}  // namespace

SignalFrame buildSignalFrame(const SystemSnapshot& snapshot, std::int64_t now) {
    SignalFrame frame;
    frame.time = now;

    if (snapshot.cpu.utilization.available()) {
        frame.cpuTotal = snapshot.cpu.utilization.value;
        frame.hasCpu = true;
    }

    const MemoryMetrics& memory = snapshot.memory;
    // The total is required although only the used figure is copied, because the limit test below
    // compares against it.
    if (memory.totalBytes.available() && memory.usedBytes.available()) {
        frame.memoryUsedBytes = memory.usedBytes.value;
        frame.hasMemory = true;
    }
    if (memory.loadPercent.available()) frame.memoryPressure = memory.loadPercent.value;
    // Inside a container the limit, not the machine, is what runs out.
    if (frame.hasMemory && memory.limitBytes.available() && memory.groupUsedBytes.available() &&
        memory.limitBytes.value > 0 && memory.limitBytes.value < memory.totalBytes.value) {
        // Replaces the machine's figures set above, so this must come after them. With 16 GiB in
        // the machine, a 4 GiB limit and 3 GiB used by the group, the pressure becomes 75. A limit
        // of 0, or one not below the machine's total, keeps the machine's figures.
        frame.memoryLimitBytes = memory.limitBytes.value;
        frame.memoryUsedBytes = memory.groupUsedBytes.value;
        frame.memoryPressure = 100.0 * static_cast<double>(memory.groupUsedBytes.value) /
                               static_cast<double>(memory.limitBytes.value);
    }

    addStorage(frame, snapshot.storage);
    addNetwork(frame, snapshot.network);
    addThermals(frame, snapshot.thermals);

    if (snapshot.power.batteryPercent.available()) {
        frame.batteryPercent = snapshot.power.batteryPercent.value;
        frame.hasBattery = true;
    }
    // Independent of hasBattery: with no AC reading this is true even where no battery was
    // measured.
    frame.onBattery = !(snapshot.power.onAcPower.available() && snapshot.power.onAcPower.value);

    addTopProcesses(frame, snapshot.processes);
    return frame;
}

}  // namespace vtl
