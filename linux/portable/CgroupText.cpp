/*
 * Turns the text of Linux control group files into a process's group paths, its processor and
 * memory limits, and usage figures. Membership comes first: it tells which group a process is in,
 * under the unified hierarchy or per controller, and so whose files hold the text for the other
 * parsers. The limit parsers keep two outcomes apart: NotSupported means the group sets no limit,
 * ProviderError that the text could not be understood. The functions work only on their arguments
 * and keep no state between calls.
 */
#include "linux/portable/CgroupText.h"

#include <algorithm>

#include "linux/portable/TextFields.h"

namespace vtl::lnx {

namespace {

// The per-controller hierarchies keep limits in page counters whose
// largest value, no limit, is close to 2^63 bytes; no machine has 2^62.
constexpr std::uint64_t kNoLimitFloor = std::uint64_t{1} << 62;

MetricValue<double> malformedCores() { return MetricValue<double>::missing(MetricStatus::ProviderError); }

}  // namespace

// Null when no per-controller line named the controller; the unified path is not consulted. The
// pointer refers into this object and must not outlive it.
const std::string* CgroupMembership::controllerPath(std::string_view controller) const {
    const auto found = byController.find(controller);
    return found == byController.end() ? nullptr : &found->second;
}

CgroupMembership membershipFrom(std::string_view procCgroup) {
    CgroupMembership membership;
    forEachLine(procCgroup, [&](std::string_view line) {
        // "<hierarchy id>:<controllers>:<path>"; the path may hold colons.
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) return;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string path(line.substr(second + 1));
        // The unified hierarchy's line has id 0 and no controllers, as in "0::/user.slice".
        if (line.substr(0, first) == "0" && controllers.empty()) {
            membership.unified = path;
            return;
        }
        std::string_view rest = controllers;
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            // Controllers mounted together share a path: "4:cpu,cpuacct:/a" stores /a under both
            // cpu and cpuacct. If a controller is named twice, emplace keeps the first path.
            membership.byController.emplace(std::string(rest.substr(0, comma)), path);
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    });
    return membership;
}

// Accepts an absolute path with no ".." component: "/a/../b" is refused, "/a..b" and "/" pass.
bool groupPathWithin(std::string_view group) {
    if (!group.starts_with('/')) return false;
    for (std::size_t start = 1; start <= group.size();) {
        // Clamping npos to the size ends the loop after the last component; npos + 1 would wrap to
        // 0 and start over.
        const std::size_t slash = std::min(group.find('/', start), group.size());
        if (group.substr(start, slash - start) == "..") return false;
        start = slash + 1;
    }
    return true;
}

MetricValue<double> cpuMaxCores(std::string_view cpuMax) {
    const std::vector<std::string_view> fields = columns(cpuMax);
    if (fields.size() != 2) return malformedCores();
    const std::optional<std::uint64_t> period = unsignedFrom(fields[1]);
    // Checked before "max", so a bad period is an error even when there is no quota.
    if (!period || *period == 0) return malformedCores();
    if (fields[0] == "max") return MetricValue<double>::missing(MetricStatus::NotSupported);
    const std::optional<std::uint64_t> quota = unsignedFrom(fields[0]);
    if (!quota) return malformedCores();
    // "150000 100000" gives 1.5 cores.
    return MetricValue<double>::of(static_cast<double>(*quota) / static_cast<double>(*period));
}

MetricValue<std::uint64_t> memoryMaxBytes(std::string_view memoryMax) {
    if (trimmed(memoryMax) == "max") return MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    const std::optional<std::uint64_t> bytes = unsignedFrom(memoryMax);
    if (!bytes) return MetricValue<std::uint64_t>::missing(MetricStatus::ProviderError);
    return MetricValue<std::uint64_t>::of(*bytes);
}

MetricValue<double> cfsQuotaCores(std::string_view quota, std::string_view period) {
    const std::optional<std::int64_t> quotaMicroseconds = signedFrom(quota);
    const std::optional<std::uint64_t> periodMicroseconds = unsignedFrom(period);
    if (!quotaMicroseconds || !periodMicroseconds || *periodMicroseconds == 0) return malformedCores();
    // A negative quota, -1 in cpu.cfs_quota_us, means no limit, hence the signed parse.
    if (*quotaMicroseconds < 0) return MetricValue<double>::missing(MetricStatus::NotSupported);
    return MetricValue<double>::of(static_cast<double>(*quotaMicroseconds) /
                                   static_cast<double>(*periodMicroseconds));
}

MetricValue<std::uint64_t> memoryLimitInBytes(std::string_view limit) {
    const std::optional<std::uint64_t> bytes = unsignedFrom(limit);
    if (!bytes) return MetricValue<std::uint64_t>::missing(MetricStatus::ProviderError);
    if (*bytes >= kNoLimitFloor) return MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    return MetricValue<std::uint64_t>::of(*bytes);
}

std::optional<std::uint64_t> cpuStatUsageMicroseconds(std::string_view cpuStat) {
    const std::optional<std::string_view> usage = lineValue(cpuStat, "usage_usec", ' ');
    return usage ? unsignedFrom(*usage) : std::nullopt;
}

std::optional<std::uint64_t> memoryStatInactiveFileBytes(std::string_view memoryStat, bool unified) {
    const std::optional<std::string_view> bytes =
        lineValue(memoryStat, unified ? "inactive_file" : "total_inactive_file", ' ');
    return bytes ? unsignedFrom(*bytes) : std::nullopt;
}

}  // namespace vtl::lnx
