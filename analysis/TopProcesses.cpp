#include "analysis/TopProcesses.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace vtl {
namespace {

// A NaN reading would break the ordering's strictness, which the selection
// and the sort rely on to stay inside the range; rank it with the unmeasured.
double cpuKey(const ProcessInfo& process) {
    if (!process.cpuPercent.available() || std::isnan(process.cpuPercent.value)) return -1.0;
    return process.cpuPercent.value;
}

std::uint64_t workingSetKey(const ProcessInfo& process) {
    return process.workingSetBytes.available() ? process.workingSetBytes.value : 0;
}

bool cpuFirst(const ProcessInfo& a, const ProcessInfo& b) {
    const double keyA = cpuKey(a);
    const double keyB = cpuKey(b);
    if (keyA != keyB) return keyA > keyB;
    return a.pid < b.pid;
}

bool workingSetFirst(const ProcessInfo& a, const ProcessInfo& b) {
    const std::uint64_t keyA = workingSetKey(a);
    const std::uint64_t keyB = workingSetKey(b);
    if (keyA != keyB) return keyA > keyB;
    return a.pid < b.pid;
}

// Selects over pointers so that only the chosen processes are copied; the
// orders are strict, so the result is the same as sorting the whole list.
template <typename First>
std::vector<ProcessInfo> selectFirst(const std::vector<ProcessInfo>& processes, std::size_t n, First first) {
    std::vector<const ProcessInfo*> order;
    order.reserve(processes.size());
    for (const ProcessInfo& process : processes) order.push_back(&process);

    const auto before = [&first](const ProcessInfo* a, const ProcessInfo* b) { return first(*a, *b); };
    const std::size_t k = std::min(n, order.size());
    const auto end = order.begin() + static_cast<std::ptrdiff_t>(k);
    if (k < order.size()) std::nth_element(order.begin(), end, order.end(), before);
    std::sort(order.begin(), end, before);

    std::vector<ProcessInfo> selected;
    selected.reserve(k);
    for (auto it = order.begin(); it != end; ++it) selected.push_back(**it);
    return selected;
}

}  // namespace

std::vector<ProcessInfo> selectTopProcesses(const std::vector<ProcessInfo>& processes, std::size_t n,
                                            ProcessOrder order) {
    if (order == ProcessOrder::ByWorkingSetDescending) return selectFirst(processes, n, workingSetFirst);
    return selectFirst(processes, n, cpuFirst);
}

}  // namespace vtl
