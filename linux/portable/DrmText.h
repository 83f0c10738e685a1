#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/TelemetryRecords.h"

// A graphics adapter of /sys/class/drm. Drivers that measure their own load
// (amdgpu) expose device/gpu_busy_percent and, with dedicated memory,
// mem_info_vram_total and mem_info_vram_used; others expose none of these.

namespace vtl::lnx {

struct DrmCardFiles {
    unsigned card = 0;               // the N of "cardN"
    std::string deviceUevent;        // DRIVER=..., PCI_ID=...
    std::optional<std::string> busyPercent;
    std::optional<std::string> vramTotal;
    std::optional<std::string> vramUsed;
    // device/power/runtime_status was "suspended": the figures were not read,
    // since reading them wakes the adapter (a laptop's discrete GPU).
    bool suspended = false;
};

// The adapter: luid the card number, name "cardN (driver)", each figure
// NotSupported where the driver does not expose it and Unavailable while the
// adapter sleeps.
GpuAdapterMetrics drmAdapter(const DrmCardFiles& files);

// "card1" -> 1; nothing for connectors ("card1-eDP-1") and render nodes.
std::optional<unsigned> drmCardNumber(std::string_view name);

}  // namespace vtl::lnx
