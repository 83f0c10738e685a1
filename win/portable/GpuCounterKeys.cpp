/*
 * Ties GPU counter samples to adapters through a text key. Sample values are first summed under
 * the key cut out of their instance name; the adapter's numeric id is then printed in the same
 * form and used to look those sums up. Summing compares keys exactly, while the lookup ignores
 * case and takes the first match.
 */
#include "win/portable/GpuCounterKeys.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "sampling/WholeBytes.h"

namespace vtl::win {

std::string gpuInstanceKey(const std::string& instanceName) {
    const std::size_t start = instanceName.find("luid_");
    if (start == std::string::npos) return {};
    // Searching from the start of the key keeps an earlier "_phys_" from giving an end before it;
    // with none after it, the key runs to the end of the name.
    const std::size_t end = instanceName.find("_phys_", start);
    return instanceName.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string gpuAdapterKey(std::uint64_t luid) {
    // The text is at most 26 characters plus the NUL, since each half prints as eight digits:
    // 0xD1E8 becomes "luid_0x00000000_0x0000D1E8".
    char text[32];
    std::snprintf(text, sizeof text, "luid_0x%08lX_0x%08lX", static_cast<unsigned long>(luid >> 32),
                  static_cast<unsigned long>(luid & 0xFFFFFFFFu));
    return text;
}

std::vector<GpuKeySum> sumByGpuKey(const std::vector<CounterSample>& samples) {
    std::vector<GpuKeySum> sums;
    for (const CounterSample& sample : samples) {
        std::string key = gpuInstanceKey(sample.instance);
        if (key.empty()) continue;
        auto found = std::find_if(sums.begin(), sums.end(), [&](const GpuKeySum& s) { return s.key == key; });
        if (found == sums.end()) {
            sums.push_back({std::move(key), sample.value});
        } else {
            found->sum += sample.value;
        }
    }
    return sums;
}

namespace {

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    // The size test must come first, because this form of std::equal reads as many characters from
    // b as a has. The casts matter too: tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const GpuKeySum* findSum(const std::vector<GpuKeySum>& sums, const std::string& adapterKey) {
    for (const GpuKeySum& s : sums) {
        if (equalIgnoringCase(s.key, adapterKey)) return &s;
    }
    return nullptr;
}

}  // namespace

void applyGpuSums(std::vector<GpuAdapterMetrics>& adapters, const std::vector<GpuKeySum>& engineSums,
                  const std::vector<GpuKeySum>& memorySums) {
    for (GpuAdapterMetrics& adapter : adapters) {
        const std::string key = gpuAdapterKey(adapter.luid);
        if (const GpuKeySum* engine = findSum(engineSums, key)) {
            // Engines are added up, so a sum can pass 100: 60 and 70 give 130, reported as 100.
            adapter.utilization = MetricValue<double>::of(std::clamp(engine->sum, 0.0, 100.0));
        }
        if (const GpuKeySum* memory = findSum(memorySums, key)) {
            adapter.dedicatedUsedBytes = MetricValue<std::uint64_t>::of(sampling::wholeBytes(memory->sum));
        }
    }
}

}  // namespace vtl::win
