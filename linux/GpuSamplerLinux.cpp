/*
 * Builds one adapter record per DRM card found in sysfs. Directory names that yield no card number
 * are skipped, the files of each remaining card are collected as raw text, and drmAdapter turns
 * them into metrics once the cards are in order. The NPU reading is a constant "not supported".
 */
#include "linux/GpuSamplerLinux.h"

#include <algorithm>
#include <string>
#include <utility>

#include "linux/FileText.h"
#include "linux/portable/DrmText.h"
#include "linux/portable/TextFields.h"

namespace vtl::lnx {

GpuSamplerLinux::GpuSamplerLinux(LinuxSources sources) : sources_(std::move(sources)) {}

std::vector<GpuAdapterMetrics> GpuSamplerLinux::sample() const {
    const std::string classDrm = sources_.sys("class/drm");
    std::vector<DrmCardFiles> cards;
    for (const std::string& name : directoryEntries(classDrm)) {
        const std::optional<unsigned> card = drmCardNumber(name);
        if (!card) continue;
        const std::string device = classDrm + "/" + name + "/device/";
        DrmCardFiles files;
        files.card = *card;
        files.deviceUevent = readGeneratedText(device + "uevent").value_or("");
        // A missing runtime_status reads as empty text and so counts as not suspended, and the
        // load and memory files are tried.
        files.suspended = trimmed(readGeneratedText(device + "power/runtime_status").value_or("")) == "suspended";
        if (!files.suspended) {
            files.busyPercent = readGeneratedText(device + "gpu_busy_percent");
            files.vramTotal = readGeneratedText(device + "mem_info_vram_total");
            files.vramUsed = readGeneratedText(device + "mem_info_vram_used");
        }
        cards.push_back(std::move(files));
    }
    // Sorted by number, since the directory listing is in text order and puts card10 ahead of
    // card2.
    std::sort(cards.begin(), cards.end(), [](const DrmCardFiles& a, const DrmCardFiles& b) { return a.card < b.card; });
    std::vector<GpuAdapterMetrics> adapters;
    adapters.reserve(cards.size());
    for (const DrmCardFiles& card : cards) adapters.push_back(drmAdapter(card));
    return adapters;
}

NpuMetrics sampleNpuLinux() {
    NpuMetrics npu;
    npu.utilization = MetricValue<double>::missing(MetricStatus::NotSupported);
    return npu;
}

}  // namespace vtl::lnx
