/*
 * Writes the GPU, NPU, storage and network sub-views as lines of text under a heading, moving a
 * shared PerfTextCursor downwards. Devices are drawn in the order of the vector they arrive in,
 * and a disk's volumes follow directly under it. A reading without a value either drops its line,
 * shows its status or is replaced inside the line, depending on whether the rest of the line still
 * says something. Values go through rateText and bytesText where a missing one must still leave
 * readable text.
 */
#include "ui/draw/Graphics.h"
#include "ui/pages/performance/SubViewLines.h"
#include "ui/text/Formatters.h"

namespace vtl {

namespace {

// The two halves of a device's traffic are measured together, but either
// can fail alone; the missing one reads "--", not "0 B/s".
std::u16string rateText(const MetricValue<std::uint64_t>& rate) { return FormatMeasured(rate, FormatRate); }

std::u16string bytesText(const MetricValue<std::uint64_t>& bytes) { return FormatMeasured(bytes, FormatBytes); }

void DrawVolume(PerfTextCursor& cursor, const VolumeMetrics& volume) {
    cursor.text(formatBounded<256>("  %s %s  %s / %s used", volume.mountPoint.c_str(), volume.fileSystem.c_str(),
                                   toUtf8(bytesText(volume.usedBytes)).c_str(),
                                   toUtf8(bytesText(volume.totalBytes)).c_str()));
    double fraction = 0;
    // Without a total above 0 the fraction stays 0, which avoids a division by zero and leaves the
    // meter empty.
    if (volume.totalBytes.available() && volume.totalBytes.value > 0) {
        fraction = static_cast<double>(volume.usedBytes.value) / static_cast<double>(volume.totalBytes.value);
    }
    // The warning colour starts strictly above nine tenths: 460 of 500 gives 0.92 and is Critical,
    // while 450 of 500 gives 0.9 and keeps the normal colour.
    DrawMeter(cursor.surface, {cursor.x + 16, cursor.y, cursor.meterRight(), cursor.y + 12}, fraction,
              fraction > 0.9 ? PaletteSlot::Critical : PaletteSlot::SeriesAlt);
    // Moves past the meter, 12 high, and leaves a gap of 6 before the next line.
    cursor.y += 18;
}

}  // namespace

void DrawGpuLines(PerfTextCursor& cursor, const std::vector<GpuAdapterMetrics>& gpus) {
    cursor.heading(u"GPU");
    if (gpus.empty()) cursor.dim(u"No adapter detected");
    for (const GpuAdapterMetrics& gpu : gpus) {
        cursor.text(shownUtf16(gpu.name));
        if (gpu.utilization.available()) {
            cursor.text(formatBounded<256>("Utilization %.1f %%", gpu.utilization.value));
        } else {
            cursor.dim(u"Utilization: " + toUtf16(metricStatusName(gpu.utilization.status)));
        }
        // The total decides whether the line appears at all; a missing used value is still shown
        // in it, as a placeholder.
        if (gpu.dedicatedTotalBytes.available()) {
            cursor.text(u"Memory " + bytesText(gpu.dedicatedUsedBytes) + u" / " +
                        FormatBytes(gpu.dedicatedTotalBytes.value));
        }
        cursor.y += 6;
    }
}

// Takes no metrics, since its text is the same on every machine.
void DrawNpuLines(PerfTextCursor& cursor) {
    // Whatever the record says: no public interface reports NPU load.
    cursor.heading(u"NPU");
    cursor.dim(FormatStatusLine("NPU", MetricStatus::NotSupported));
    cursor.dim(u"This platform does not expose NPU telemetry through a public API.");
}

void DrawDiskLines(PerfTextCursor& cursor, const std::vector<DiskMetrics>& disks) {
    cursor.heading(u"STORAGE");
    if (disks.empty()) cursor.dim(u"No volumes found");
    for (const DiskMetrics& disk : disks) {
        cursor.text(formatBounded<256>("Disk %s", disk.id.c_str()));
        // The read rate decides whether the line appears. The write rate goes through rateText, so
        // it may be missing without hiding the read rate.
        if (disk.readBytesPerSec.available()) {
            cursor.text(u"  Read " + FormatRate(disk.readBytesPerSec.value) + u"   Write " +
                        rateText(disk.writeBytesPerSec));
        }
        for (const VolumeMetrics& volume : disk.volumes) DrawVolume(cursor, volume);
        cursor.y += 6;
    }
}

void DrawNetworkLines(PerfTextCursor& cursor, const std::vector<NetworkInterfaceMetrics>& interfaces) {
    cursor.heading(u"NETWORK");
    for (const NetworkInterfaceMetrics& nic : interfaces) {
        // An unknown link speed becomes an empty string, so the line simply ends after "up" or
        // "down".
        const std::string speed =
            nic.linkSpeedMbps.available() ? std::to_string(nic.linkSpeedMbps.value) + " Mbps" : std::string();
        cursor.text(formatBounded<256>("%s (%s)  %s  %s", nic.name.c_str(), nic.id.c_str(), nic.isUp ? "up" : "down",
                                       speed.c_str()));
        if (nic.rxBytesPerSec.available()) {
            cursor.text(u"  RX " + FormatRate(nic.rxBytesPerSec.value) + u"   TX " + rateText(nic.txBytesPerSec));
        }
        for (const std::string& address : nic.addresses) cursor.dim(shownUtf16("  " + address));
    }
}

}  // namespace vtl
