/*
 * These tests turn a machine snapshot and a list of insights into Prometheus text with
 * renderMetricsExposition and compare the result as text, and they also drive the lower-level
 * writer functions directly. Most rendering tests start from fullSnapshot, change a few fields,
 * render at the fixed time kScrapedAtNs and then look for exact lines or for text that must be
 * absent. The rule behind many of them is that a value that can't be given is left out and never
 * written as 0, usually with a vantrel_metric_status line to explain it. The last test pipes
 * several renderings through promtool, so it needs that program on the path and is built only off
 * Windows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/ExpositionWriter.h"
#include "app/cli/MetricsExposition.h"
#include "tests/support/ExpositionSnapshots.h"
#include "tests/support/ListsRead.h"

namespace vtl::cli {
namespace {

using test::fullSnapshot;
using test::kScrapedAtNs;
using test::markListsRead;
using test::twoInsights;
using U64 = MetricValue<std::uint64_t>;
using Real = MetricValue<double>;

// Two launches seen at once, by the rule that names each process it saw.
std::vector<Insight> launchInsights() {
    // The two base insights stay in the list, so a test can check that rules seen once and a rule
    // seen twice are counted apart.
    std::vector<Insight> insights = twoInsights();
    // The id has the form rule, pid, process name. Only the leading "process.launch" may reach the
    // output, so this entry and the next one, which differ only after that part, must fall into
    // one series with the value 2. The quote in the name would also need escaping if it ever
    // leaked into a label.
    insights.push_back(makeInsight("process.launch:4242:miner\"x.exe", "process", InsightSeverity::Info, 0.6,
                                   "High CPU coincides with a recently started process", "The process miner started"));
    insights.push_back(makeInsight("process.launch:4343:build.exe", "process", InsightSeverity::Info, 0.6,
                                   "High CPU coincides with a recently started process", "The process build.exe started"));
    return insights;
}

// getline drops each line feed and yields no empty entry for a final one, so "a\n" and "a" both
// give one line. A test that cares about the closing line feed has to check the text itself.
// Carriage returns are kept, so a stray one makes a comparison fail.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// appendLabelValue adds to the end of its output, so starting from an empty string gives the
// escaped value alone.
std::string labelValue(std::string_view raw) {
    std::string out;
    appendLabelValue(out, raw);
    return out;
}

// This is the reference for the whole format: family order, header text, label order and number
// format. A new family, a reworded help text or a reordered label has to be entered here as well.
TEST(MetricsExpositionTest, FullSnapshotLineByLine) {
    const std::string text = renderMetricsExposition(fullSnapshot(), twoInsights(), kScrapedAtNs);
    // This must be an ASSERT, because back() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    // The text format wants a line feed after the last line too, and linesOf would hide a missing
    // one.
    EXPECT_EQ(text.back(), '\n');
    const std::vector<std::string> expected = {
        "# HELP vantrel_snapshots_published_total Snapshots the collector has published; the sequence number of the one exported.",
        "# TYPE vantrel_snapshots_published_total counter",
        "vantrel_snapshots_published_total 42",
        "# HELP vantrel_snapshot_age_seconds Time since the exported snapshot was published.",
        "# TYPE vantrel_snapshot_age_seconds gauge",
        "vantrel_snapshot_age_seconds 2.5",
        "# HELP vantrel_cpu_utilization_ratio Share of time all processors were busy since the previous sample.",
        "# TYPE vantrel_cpu_utilization_ratio gauge",
        "vantrel_cpu_utilization_ratio 0.25",
        "# HELP vantrel_cpu_frequency_hertz Current clock of processor 0.",
        "# TYPE vantrel_cpu_frequency_hertz gauge",
        "vantrel_cpu_frequency_hertz 3600000000",
        "# HELP vantrel_cpu_seconds_total Processor time since boot, all processors together, by mode.",
        "# TYPE vantrel_cpu_seconds_total counter",
        "vantrel_cpu_seconds_total{mode=\"user\"} 3183.5",
        "vantrel_cpu_seconds_total{mode=\"nice\"} 15.11",
        "vantrel_cpu_seconds_total{mode=\"system\"} 912.8",
        "vantrel_cpu_seconds_total{mode=\"idle\"} 64324.46",
        "vantrel_cpu_seconds_total{mode=\"iowait\"} 176.26",
        "vantrel_cpu_seconds_total{mode=\"irq\"} 0",
        "vantrel_cpu_seconds_total{mode=\"softirq\"} 27.78",
        "vantrel_cpu_seconds_total{mode=\"steal\"} 0",
        "# HELP vantrel_cpu_core_utilization_ratio Share of time a logical processor was busy.",
        "# TYPE vantrel_cpu_core_utilization_ratio gauge",
        "vantrel_cpu_core_utilization_ratio{core=\"0\"} 0.5",
        "vantrel_cpu_core_utilization_ratio{core=\"1\"} 0.125",
        "# HELP vantrel_cpu_core_frequency_hertz Current clock of a logical processor.",
        "# TYPE vantrel_cpu_core_frequency_hertz gauge",
        "vantrel_cpu_core_frequency_hertz{core=\"0\"} 3600000000",
        "vantrel_cpu_core_frequency_hertz{core=\"1\"} 2400000000",
        "# HELP vantrel_cpu_logical_processors Logical processors.",
        "# TYPE vantrel_cpu_logical_processors gauge",
        "vantrel_cpu_logical_processors 2",
        "# HELP vantrel_cpu_physical_cores Physical processor cores.",
        "# TYPE vantrel_cpu_physical_cores gauge",
        "vantrel_cpu_physical_cores 1",
        "# HELP vantrel_cpu_packages Processor packages (sockets).",
        "# TYPE vantrel_cpu_packages gauge",
        "vantrel_cpu_packages 1",
        "# HELP vantrel_cpu_l3_cache_bytes Size of the largest level-3 cache.",
        "# TYPE vantrel_cpu_l3_cache_bytes gauge",
        "vantrel_cpu_l3_cache_bytes 8388608",
        "# HELP vantrel_memory_total_bytes Physical memory visible to the system.",
        "# TYPE vantrel_memory_total_bytes gauge",
        "vantrel_memory_total_bytes 17179869184",
        "# HELP vantrel_memory_used_bytes Physical memory in use: total minus available.",
        "# TYPE vantrel_memory_used_bytes gauge",
        "vantrel_memory_used_bytes 4294967296",
        "# HELP vantrel_memory_available_bytes Physical memory available for use.",
        "# TYPE vantrel_memory_available_bytes gauge",
        "vantrel_memory_available_bytes 12884901888",
        "# HELP vantrel_memory_cached_bytes System file cache.",
        "# TYPE vantrel_memory_cached_bytes gauge",
        "vantrel_memory_cached_bytes 1073741824",
        "# HELP vantrel_memory_committed_bytes Commit charge in use.",
        "# TYPE vantrel_memory_committed_bytes gauge",
        "vantrel_memory_committed_bytes 6442450944",
        "# HELP vantrel_memory_commit_limit_bytes Commit limit.",
        "# TYPE vantrel_memory_commit_limit_bytes gauge",
        "vantrel_memory_commit_limit_bytes 21474836480",
        "# HELP vantrel_memory_pagefile_used_bytes Page-file space in use, all page files together.",
        "# TYPE vantrel_memory_pagefile_used_bytes gauge",
        "vantrel_memory_pagefile_used_bytes 536870912",
        "# HELP vantrel_memory_pagefile_total_bytes Page-file size, all page files together.",
        "# TYPE vantrel_memory_pagefile_total_bytes gauge",
        "vantrel_memory_pagefile_total_bytes 4294967296",
        "# HELP vantrel_memory_load_ratio The system's memory load.",
        "# TYPE vantrel_memory_load_ratio gauge",
        "vantrel_memory_load_ratio 0.25",
        "# HELP vantrel_gpu_utilization_ratio Share of time a graphics adapter was busy.",
        "# TYPE vantrel_gpu_utilization_ratio gauge",
        "vantrel_gpu_utilization_ratio{adapter=\"Test GPU\",index=\"0\"} 0.1",
        "# HELP vantrel_gpu_dedicated_memory_used_bytes Dedicated video memory in use.",
        "# TYPE vantrel_gpu_dedicated_memory_used_bytes gauge",
        "vantrel_gpu_dedicated_memory_used_bytes{adapter=\"Test GPU\",index=\"0\"} 1073741824",
        "# HELP vantrel_gpu_dedicated_memory_total_bytes Dedicated video memory size.",
        "# TYPE vantrel_gpu_dedicated_memory_total_bytes gauge",
        "vantrel_gpu_dedicated_memory_total_bytes{adapter=\"Test GPU\",index=\"0\"} 8589934592",
        "# HELP vantrel_disk_read_bytes_per_second Read rate of a physical disk.",
        "# TYPE vantrel_disk_read_bytes_per_second gauge",
        "vantrel_disk_read_bytes_per_second{disk=\"0\"} 1048576",
        "# HELP vantrel_disk_write_bytes_per_second Write rate of a physical disk.",
        "# TYPE vantrel_disk_write_bytes_per_second gauge",
        "vantrel_disk_write_bytes_per_second{disk=\"0\"} 524288",
        "# HELP vantrel_disk_busy_ratio Share of time a physical disk was busy.",
        "# TYPE vantrel_disk_busy_ratio gauge",
        "vantrel_disk_busy_ratio{disk=\"0\"} 0.05",
        "# HELP vantrel_disk_read_bytes_total Bytes read from a physical disk since boot.",
        "# TYPE vantrel_disk_read_bytes_total counter",
        "vantrel_disk_read_bytes_total{disk=\"0\"} 7000000000",
        "# HELP vantrel_disk_written_bytes_total Bytes written to a physical disk since boot.",
        "# TYPE vantrel_disk_written_bytes_total counter",
        "vantrel_disk_written_bytes_total{disk=\"0\"} 123456",
        "# HELP vantrel_volume_total_bytes Size of a volume.",
        "# TYPE vantrel_volume_total_bytes gauge",
        "vantrel_volume_total_bytes{disk=\"0\",volume=\"C:\\\\\"} 500000000000",
        "vantrel_volume_total_bytes{disk=\"0\",volume=\"D:\\\\\"} 1000",
        "# HELP vantrel_volume_used_bytes Space in use on a volume: size minus free space.",
        "# TYPE vantrel_volume_used_bytes gauge",
        "vantrel_volume_used_bytes{disk=\"0\",volume=\"C:\\\\\"} 200000000000",
        "vantrel_volume_used_bytes{disk=\"0\",volume=\"D:\\\\\"} 400",
        "# HELP vantrel_volume_free_bytes Free space on a volume.",
        "# TYPE vantrel_volume_free_bytes gauge",
        "vantrel_volume_free_bytes{disk=\"0\",volume=\"C:\\\\\"} 300000000000",
        "vantrel_volume_free_bytes{disk=\"0\",volume=\"D:\\\\\"} 600",
        "# HELP vantrel_network_receive_bytes_per_second Receive rate of a network interface.",
        "# TYPE vantrel_network_receive_bytes_per_second gauge",
        "vantrel_network_receive_bytes_per_second{interface=\"Ethernet\"} 1000",
        "vantrel_network_receive_bytes_per_second{interface=\"Wi-Fi\"} 0",
        "# HELP vantrel_network_transmit_bytes_per_second Transmit rate of a network interface.",
        "# TYPE vantrel_network_transmit_bytes_per_second gauge",
        "vantrel_network_transmit_bytes_per_second{interface=\"Ethernet\"} 2000",
        "vantrel_network_transmit_bytes_per_second{interface=\"Wi-Fi\"} 0",
        "# HELP vantrel_network_receive_bytes_total Bytes received on a network interface.",
        "# TYPE vantrel_network_receive_bytes_total counter",
        "vantrel_network_receive_bytes_total{interface=\"Ethernet\"} 18446744073709551615",
        "vantrel_network_receive_bytes_total{interface=\"Wi-Fi\"} 0",
        "# HELP vantrel_network_transmit_bytes_total Bytes sent on a network interface.",
        "# TYPE vantrel_network_transmit_bytes_total counter",
        "vantrel_network_transmit_bytes_total{interface=\"Ethernet\"} 2000",
        "vantrel_network_transmit_bytes_total{interface=\"Wi-Fi\"} 0",
        "# HELP vantrel_network_link_speed_bytes_per_second Transmit link speed of a network interface.",
        "# TYPE vantrel_network_link_speed_bytes_per_second gauge",
        "vantrel_network_link_speed_bytes_per_second{interface=\"Ethernet\"} 125000000",
        "vantrel_network_link_speed_bytes_per_second{interface=\"Wi-Fi\"} 37500000",
        "# HELP vantrel_network_up 1 when a network interface is operationally up with its medium connected.",
        "# TYPE vantrel_network_up gauge",
        "vantrel_network_up{interface=\"Ethernet\"} 1",
        "vantrel_network_up{interface=\"Wi-Fi\"} 0",
        "# HELP vantrel_power_ac_online 1 when the machine runs on mains power.",
        "# TYPE vantrel_power_ac_online gauge",
        "vantrel_power_ac_online 1",
        "# HELP vantrel_battery_charge_ratio Remaining battery charge.",
        "# TYPE vantrel_battery_charge_ratio gauge",
        "vantrel_battery_charge_ratio 0.8",
        "# HELP vantrel_battery_remaining_seconds Estimated battery time left.",
        "# TYPE vantrel_battery_remaining_seconds gauge",
        "vantrel_battery_remaining_seconds 3600",
        "# HELP vantrel_thermal_temperature_celsius Temperature of a thermal sensor.",
        "# TYPE vantrel_thermal_temperature_celsius gauge",
        "vantrel_thermal_temperature_celsius{sensor=\"acpi-thermal-0\"} 45.5",
        "# HELP vantrel_cgroup_limit_cpu_cores Processors this program's control group may use, in cores.",
        "# TYPE vantrel_cgroup_limit_cpu_cores gauge",
        "vantrel_cgroup_limit_cpu_cores 1.5",
        "# HELP vantrel_cgroup_cpu_used_cores Processors the control group setting this program's CPU limit used since the previous sample, in cores.",
        "# TYPE vantrel_cgroup_cpu_used_cores gauge",
        "vantrel_cgroup_cpu_used_cores 0.75",
        "# HELP vantrel_cgroup_limit_memory_bytes Memory this program's control group may use.",
        "# TYPE vantrel_cgroup_limit_memory_bytes gauge",
        "vantrel_cgroup_limit_memory_bytes 2147483648",
        "# HELP vantrel_cgroup_memory_used_bytes Memory the control group setting this program's memory limit uses, less the inactive file cache.",
        "# TYPE vantrel_cgroup_memory_used_bytes gauge",
        "vantrel_cgroup_memory_used_bytes 1610612736",
        "# HELP vantrel_processes Processes running.",
        "# TYPE vantrel_processes gauge",
        "vantrel_processes 3",
        "# HELP vantrel_services Services by state.",
        "# TYPE vantrel_services gauge",
        "vantrel_services{state=\"Running\"} 2",
        "vantrel_services{state=\"Stopped\"} 1",
        "vantrel_services{state=\"Start pending\"} 0",
        "vantrel_services{state=\"Stop pending\"} 0",
        "vantrel_services{state=\"Pause pending\"} 0",
        "vantrel_services{state=\"Paused\"} 0",
        "vantrel_services{state=\"Unknown\"} 0",
        "# HELP vantrel_startup_items Startup items by whether they run at sign-in.",
        "# TYPE vantrel_startup_items gauge",
        "vantrel_startup_items{state=\"enabled\"} 2",
        "vantrel_startup_items{state=\"disabled\"} 1",
        "# HELP vantrel_sessions User sessions.",
        "# TYPE vantrel_sessions gauge",
        "vantrel_sessions 2",
        "# HELP vantrel_connections Sockets of the machine by protocol and TCP state (UDP: none).",
        "# TYPE vantrel_connections gauge",
        "vantrel_connections{protocol=\"tcp\",state=\"listening\"} 1",
        "vantrel_connections{protocol=\"tcp\",state=\"syn_sent\"} 0",
        "vantrel_connections{protocol=\"tcp\",state=\"syn_received\"} 0",
        "vantrel_connections{protocol=\"tcp\",state=\"established\"} 2",
        "vantrel_connections{protocol=\"tcp\",state=\"fin_wait1\"} 0",
        "vantrel_connections{protocol=\"tcp\",state=\"fin_wait2\"} 0",
        "vantrel_connections{protocol=\"tcp\",state=\"close_wait\"} 0",
        "vantrel_connections{protocol=\"tcp\",state=\"closing\"} 0",
        "vantrel_connections{protocol=\"tcp\",state=\"last_ack\"} 0",
        "vantrel_connections{protocol=\"tcp\",state=\"time_wait\"} 0",
        "vantrel_connections{protocol=\"tcp\",state=\"closed\"} 0",
        "vantrel_connections{protocol=\"tcp\",state=\"delete_tcb\"} 0",
        "vantrel_connections{protocol=\"udp\",state=\"none\"} 1",
        "# HELP vantrel_service_cpu_seconds_total Processor time a running service has used since it started.",
        "# TYPE vantrel_service_cpu_seconds_total counter",
        "vantrel_service_cpu_seconds_total{service=\"Spooler\"} 12.5",
        "vantrel_service_cpu_seconds_total{service=\"EventLog\"} 3.25",
        "# HELP vantrel_service_memory_bytes Memory a running service's processes use together.",
        "# TYPE vantrel_service_memory_bytes gauge",
        "vantrel_service_memory_bytes{service=\"Spooler\"} 67108864",
        "vantrel_service_memory_bytes{service=\"EventLog\"} 16777216",
        "# HELP vantrel_insight_active Insights the rules currently report, by rule and severity.",
        "# TYPE vantrel_insight_active gauge",
        "vantrel_insight_active{id=\"cpu.critical\",category=\"cpu\",severity=\"Critical\"} 1",
        "vantrel_insight_active{id=\"memory.growth\",category=\"memory\",severity=\"Warning\"} 1",
    };
    // Comparing the whole vectors also catches extra lines and a changed order, which searching
    // for single lines would miss.
    EXPECT_EQ(linesOf(text), expected);
}

// Each value that is not Available is missing from its family and named,
// with its status, in vantrel_metric_status; a family left with no value
// loses its header too.
TEST(MetricsExpositionTest, ValuesNotAvailableAreLeftOutAndExplained) {
    // Each assignment below makes exactly one value missing, and each has one entry in the table
    // further down. The two must be changed together, since the number of status lines is checked.
    SystemSnapshot snapshot = fullSnapshot();
    snapshot.cpu.utilization = Real::missing(MetricStatus::Unavailable);
    // Only the second core loses its reading, so the family keeps its header and core 0 while core
    // 1 moves to the status lines.
    snapshot.cpu.cores[1].utilization = Real::missing(MetricStatus::Stale);
    snapshot.cpu.physicalCores = MetricValue<std::uint32_t>::missing(MetricStatus::NotSupported);
    snapshot.cpu.secondsByMode.steal = Real::missing(MetricStatus::NotSupported);
    snapshot.memory.pagefileTotalBytes = U64::missing(MetricStatus::NotSupported);
    // Only the free space of D: is missing. No status line is expected for its used space, so that
    // value must not come to depend on the free space here.
    snapshot.storage[0].volumes[1].freeBytes = U64::missing(MetricStatus::PermissionDenied);
    snapshot.network[1].linkSpeedMbps = U64::missing(MetricStatus::Unavailable);
    snapshot.network[1].rxBytesTotal = U64::missing(MetricStatus::ProviderError);
    snapshot.power.onAcPower = MetricValue<bool>::missing(MetricStatus::Unavailable);
    snapshot.power.batteryPercent = Real::missing(MetricStatus::NotSupported);
    snapshot.power.remainingSeconds = U64::missing(MetricStatus::NotSupported);
    snapshot.thermals[0].celsius = Real::missing(MetricStatus::ProviderError);
    // A limit that exists but can't be read is explained. With NotSupported the same field is left
    // out silently, as ServiceAndLimitSeriesOnlyWhereTheyApply checks, so the choice of status
    // matters here and for the service value below.
    snapshot.memory.limitBytes = U64::missing(MetricStatus::PermissionDenied);
    snapshot.services[1].cpuSeconds = Real::missing(MetricStatus::PermissionDenied);
    // No insights are passed, so vantrel_insight_active has no series and serves below as one of
    // the families that lose their header.
    const std::vector<std::string> lines = linesOf(renderMetricsExposition(snapshot, {}, kScrapedAtNs));

    // The entries stand in the order the status lines are written, which follows the families in
    // the exposition and not the assignments above: "steal" comes before core 1, although it is
    // set later. The item label tells instances apart by core number, mode, mount point,
    // interface, sensor or service name, and is empty for a family with a single value.
    const struct {
        const char* family;
        // The text ends in a space or in its labels so that it matches a sample line and not a
        // longer family name. The thermal entry stops at the brace, because no sensor at all may
        // be left.
        const char* leftOutSeries;  // the series that must not appear
        const char* statusLine;
    } cases[] = {
        {"vantrel_cpu_utilization_ratio", "vantrel_cpu_utilization_ratio ",
         "vantrel_metric_status{metric=\"vantrel_cpu_utilization_ratio\",item=\"\",status=\"Unavailable\"} 1"},
        {"vantrel_cpu_seconds_total", "vantrel_cpu_seconds_total{mode=\"steal\"}",
         "vantrel_metric_status{metric=\"vantrel_cpu_seconds_total\",item=\"steal\",status=\"Not supported\"} 1"},
        {"vantrel_cpu_core_utilization_ratio", "vantrel_cpu_core_utilization_ratio{core=\"1\"}",
         "vantrel_metric_status{metric=\"vantrel_cpu_core_utilization_ratio\",item=\"1\",status=\"Stale\"} 1"},
        {"vantrel_cpu_physical_cores", "vantrel_cpu_physical_cores ",
         "vantrel_metric_status{metric=\"vantrel_cpu_physical_cores\",item=\"\",status=\"Not supported\"} 1"},
        {"vantrel_memory_pagefile_total_bytes", "vantrel_memory_pagefile_total_bytes ",
         "vantrel_metric_status{metric=\"vantrel_memory_pagefile_total_bytes\",item=\"\",status=\"Not supported\"} 1"},
        {"vantrel_volume_free_bytes", "vantrel_volume_free_bytes{disk=\"0\",volume=\"D:\\\\\"}",
         "vantrel_metric_status{metric=\"vantrel_volume_free_bytes\",item=\"D:\\\\\",status=\"Permission denied\"} 1"},
        {"vantrel_network_receive_bytes_total", "vantrel_network_receive_bytes_total{interface=\"Wi-Fi\"}",
         "vantrel_metric_status{metric=\"vantrel_network_receive_bytes_total\",item=\"Wi-Fi\",status=\"Provider error\"} 1"},
        {"vantrel_network_link_speed_bytes_per_second",
         "vantrel_network_link_speed_bytes_per_second{interface=\"Wi-Fi\"}",
         "vantrel_metric_status{metric=\"vantrel_network_link_speed_bytes_per_second\",item=\"Wi-Fi\",status=\"Unavailable\"} 1"},
        {"vantrel_power_ac_online", "vantrel_power_ac_online ",
         "vantrel_metric_status{metric=\"vantrel_power_ac_online\",item=\"\",status=\"Unavailable\"} 1"},
        {"vantrel_battery_charge_ratio", "vantrel_battery_charge_ratio ",
         "vantrel_metric_status{metric=\"vantrel_battery_charge_ratio\",item=\"\",status=\"Not supported\"} 1"},
        {"vantrel_battery_remaining_seconds", "vantrel_battery_remaining_seconds ",
         "vantrel_metric_status{metric=\"vantrel_battery_remaining_seconds\",item=\"\",status=\"Not supported\"} 1"},
        {"vantrel_thermal_temperature_celsius", "vantrel_thermal_temperature_celsius{",
         "vantrel_metric_status{metric=\"vantrel_thermal_temperature_celsius\",item=\"acpi-thermal-0\",status=\"Provider error\"} 1"},
        {"vantrel_cgroup_limit_memory_bytes", "vantrel_cgroup_limit_memory_bytes ",
         "vantrel_metric_status{metric=\"vantrel_cgroup_limit_memory_bytes\",item=\"\",status=\"Permission denied\"} 1"},
        {"vantrel_service_cpu_seconds_total", "vantrel_service_cpu_seconds_total{service=\"EventLog\"}",
         "vantrel_metric_status{metric=\"vantrel_service_cpu_seconds_total\",item=\"EventLog\",status=\"Permission denied\"} 1"},
    };
    // The status family is expected last, so everything after its TYPE line is a status sample. A
    // family added behind it would end up in statusLines and break the count.
    const auto statusHeader = std::find(lines.begin(), lines.end(), "# TYPE vantrel_metric_status gauge");
    // Stopping here is needed, because the next line steps one past the iterator, which is
    // undefined at the end.
    ASSERT_NE(statusHeader, lines.end());
    const std::vector<std::string> statusLines(statusHeader + 1, lines.end());
    // The exact count shows that no other value is reported as missing, and it keeps the indexing
    // in the loop within range.
    ASSERT_EQ(statusLines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].family);
        EXPECT_EQ(statusLines[i], cases[i].statusLine);
        // rfind with position 0 can only match at the start of the line, so this is a "starts
        // with" test. Header lines begin with '#' and status lines with their own family name, so
        // neither is taken for the series that was left out, although both may mention it.
        for (const std::string& line : lines) EXPECT_NE(line.rfind(cases[i].leftOutSeries, 0), 0u) << line;
    }

    // The other instances of the same families are still there.
    for (const char* kept : {"vantrel_cpu_core_utilization_ratio{core=\"0\"} 0.5",
                             "vantrel_volume_free_bytes{disk=\"0\",volume=\"C:\\\\\"} 300000000000",
                             "vantrel_network_link_speed_bytes_per_second{interface=\"Ethernet\"} 125000000"}) {
        // Each of these shares its family with a value removed above, so dropping a whole family
        // because of one missing instance would fail here.
        EXPECT_NE(std::find(lines.begin(), lines.end(), kept), lines.end()) << kept;
    }
    // Families with nothing left carry no header.
    for (const char* gone : {"vantrel_cpu_utilization_ratio", "vantrel_battery_charge_ratio",
                             "vantrel_thermal_temperature_celsius", "vantrel_insight_active"}) {
        // The four families are gauges, which is why the suffix can be fixed. A counter added to
        // this list would pass without being tested, since its TYPE line ends differently.
        EXPECT_EQ(std::find(lines.begin(), lines.end(), std::string("# TYPE ") + gone + " gauge"), lines.end()) << gone;
    }
}

// An empty list that was read is a real answer and gives a count of 0. Families with one series
// per item have nothing to write, so they must not appear at all.
TEST(MetricsExpositionTest, EmptyListsWriteOnlyWhatTheyCount) {
    SystemSnapshot snapshot;
    // Without this the lists could count as not read, and their counts would be left out instead
    // of being 0, as ListsNotReadAreLeftOutAndExplained shows.
    markListsRead(snapshot);
    snapshot.sequence = 1;
    // The difference is one nanosecond. In unsigned arithmetic an unguarded subtraction would wrap
    // to a huge age, and in signed arithmetic it would give a small negative one.
    snapshot.steadyTime = kScrapedAtNs + 1;  // published "after" the scrape: the age is 0, not negative
    const std::string text = renderMetricsExposition(snapshot, {}, kScrapedAtNs);
    // The leading line feed ties the match to the start of a line, and the trailing one makes sure
    // that the value is exactly 0 and not the beginning of 0.5.
    EXPECT_NE(text.find("\nvantrel_snapshot_age_seconds 0\n"), std::string::npos);
    EXPECT_NE(text.find("\nvantrel_processes 0\n"), std::string::npos);
    EXPECT_NE(text.find("\nvantrel_startup_items{state=\"disabled\"} 0\n"), std::string::npos);
    // Label names are searched for instead of family names, so one entry covers every family that
    // carries the label, including any added later.
    for (const char* absent : {"core=", "disk=", "volume=", "interface=", "adapter=", "sensor=", "vantrel_insight_active"}) {
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    }
}

// A list that could not be read, or that is kept from an earlier read, gives
// no count at all (a 0 would fire "no services running" on every container);
// vantrel_metric_status says why.
TEST(MetricsExpositionTest, ListsNotReadAreLeftOutAndExplained) {
    // Both shapes of an unusable list are covered: services and sessions are emptied, while
    // processes and connections keep their entries and are only marked stale. The second shape
    // shows that the status decides and not whether there is something to count.
    SystemSnapshot snapshot = fullSnapshot();
    snapshot.services.clear();
    snapshot.servicesStatus = MetricStatus::Unavailable;
    snapshot.processesStatus = MetricStatus::Stale;
    snapshot.sessions.clear();
    snapshot.sessionsStatus = MetricStatus::PermissionDenied;
    snapshot.connectionsStatus = MetricStatus::Stale;
    const std::string text = renderMetricsExposition(snapshot, {}, kScrapedAtNs);
    // The line feed in front is needed because the status lines name the same families inside
    // quotes. The last entry checks that the header goes with its samples.
    for (const char* absent : {"\nvantrel_services{", "\nvantrel_processes ", "\nvantrel_sessions ", "\nvantrel_connections{",
                               "# TYPE vantrel_services gauge"}) {
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    }
    // The last entry is the control: startup items were left alone, so their count must still be
    // written next to the notes about the other lists.
    for (const char* present :
         {"vantrel_metric_status{metric=\"vantrel_processes\",item=\"\",status=\"Stale\"} 1\n",
          "vantrel_metric_status{metric=\"vantrel_services\",item=\"\",status=\"Unavailable\"} 1\n",
          "vantrel_metric_status{metric=\"vantrel_sessions\",item=\"\",status=\"Permission denied\"} 1\n",
          "vantrel_metric_status{metric=\"vantrel_connections\",item=\"\",status=\"Stale\"} 1\n",
          "\nvantrel_startup_items{state=\"enabled\"} 2\n"}) {
        EXPECT_NE(text.find(present), std::string::npos) << present;
    }
}

// A process list the system shortened (other users' processes hidden)
// would count too few: it is left out like one not read; a stale list's
// status says more than its completeness.
TEST(MetricsExpositionTest, APartialProcessListIsNotCounted) {
    // The status says whether the list was read, the completeness whether it held everything. In
    // the first case only the completeness is bad, and its reason is given. In the second both are
    // bad, and "Stale" must win over "Permission denied".
    const struct {
        MetricStatus status;
        MetricStatus completeness;
        const char* statusLine;
    } cases[] = {
        {MetricStatus::Available, MetricStatus::PermissionDenied,
         "vantrel_metric_status{metric=\"vantrel_processes\",item=\"\",status=\"Permission denied\"} 1\n"},
        {MetricStatus::Stale, MetricStatus::PermissionDenied,
         "vantrel_metric_status{metric=\"vantrel_processes\",item=\"\",status=\"Stale\"} 1\n"},
    };
    for (const auto& c : cases) {
        // A new snapshot for each case keeps the statuses set in one round from reaching the next.
        SystemSnapshot snapshot = fullSnapshot();
        snapshot.processesStatus = c.status;
        snapshot.processesCompleteness = c.completeness;
        const std::string text = renderMetricsExposition(snapshot, {}, kScrapedAtNs);
        // The fixture still holds its three processes, so a count written in spite of the status
        // would show up here as 3.
        EXPECT_EQ(text.find("\nvantrel_processes "), std::string::npos) << text;
        EXPECT_NE(text.find(c.statusLine), std::string::npos) << text;
    }
}

// A service that is not running, a platform that does not measure services
// on their own and a program nothing limits write no series and no note;
// --no-service-metrics leaves the per-service series out, not the counts.
TEST(MetricsExpositionTest, ServiceAndLimitSeriesOnlyWhereTheyApply) {
    // NotSupported means "does not apply" for these fields and is left out without a note. That
    // differs from values such as the battery charge, where the same status is explained in
    // vantrel_metric_status.
    SystemSnapshot unlimited = fullSnapshot();
    // The limit and the use measured against it are cleared together, here and for memory below,
    // because either one left available would still write a vantrel_cgroup_ series.
    unlimited.cpu.allowedCores = unlimited.cpu.groupCores = Real::missing(MetricStatus::NotSupported);
    unlimited.memory.limitBytes = unlimited.memory.groupUsedBytes = U64::missing(MetricStatus::NotSupported);
    for (ServiceInfo& service : unlimited.services) {
        service.cpuSeconds = Real::missing(MetricStatus::NotSupported);
        service.memoryBytes = U64::missing(MetricStatus::NotSupported);
    }
    const std::string quiet = renderMetricsExposition(unlimited, {}, kScrapedAtNs);
    // "vantrel_service_" with its underscore doesn't match "vantrel_services", so the counts by
    // state may stay. The absence of vantrel_metric_status also depends on fullSnapshot having no
    // other missing value.
    for (const char* absent : {"vantrel_cgroup_", "vantrel_service_", "vantrel_metric_status"}) {
        EXPECT_EQ(quiet.find(absent), std::string::npos) << absent;
    }
    // The last argument switches the per-service series off. They are on when it is left out, as
    // the line-by-line test relies on.
    const std::string without = renderMetricsExposition(fullSnapshot(), {}, kScrapedAtNs, false);
    EXPECT_EQ(without.find("vantrel_service_"), std::string::npos);
    // The per-service values are gone, but the services are still counted, and the next check
    // shows that the control group series don't depend on the switch.
    EXPECT_NE(without.find("vantrel_services{state=\"Running\"} 2\n"), std::string::npos);
    EXPECT_NE(without.find("vantrel_cgroup_limit_cpu_cores 1.5\n"), std::string::npos);
}

// An unexpected state gets its own series after the fixed ones and isn't added to "Unknown", which
// stays at 0. Two services with the same text must share one series with the value 2, because two
// series with equal labels would clash.
TEST(MetricsExpositionTest, ServiceStatesOutsideTheKnownOnesAreCountedByTheirText) {
    SystemSnapshot snapshot = fullSnapshot();
    for (const char* name : {"Odd", "Odd2"}) {
        // The reference is used only before the next emplace_back, which may move the vector's
        // elements and leave it dangling.
        ServiceInfo& odd = snapshot.services.emplace_back();
        odd.name = odd.displayName = name;
        odd.state = "Continue pending";
    }
    const std::string text = renderMetricsExposition(snapshot, {}, kScrapedAtNs);
    // Searching for both lines as one string also checks that the extra state comes directly after
    // "Unknown".
    EXPECT_NE(text.find("vantrel_services{state=\"Unknown\"} 0\nvantrel_services{state=\"Continue pending\"} 2\n"),
              std::string::npos)
        << text;
}

// Backslash, double quote and line feed are what the text format escapes in a label value. CR LF
// counts as one line break and a lone CR as one too, so all three forms become the two characters
// \n. Each byte that is not part of valid UTF-8 becomes U+FFFD, written here as ef bf bd: the
// three bytes of the surrogate give three of them and the four of the code point above the Unicode
// range give four.
TEST(ExpositionWriterTest, LabelValuesAreEscapedAndStayUtf8) {
    const struct {
        // This is a std::string and not a char pointer because of the last entry, whose zero byte
        // would end a C string. Its length is given as 10: three letters, the zero byte and six
        // letters.
        std::string raw;
        std::string written;
    } cases[] = {
        {"Ethernet 2", "Ethernet 2"},
        {"", ""},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\", "C:\\\\"},
        {"\\\\?\\Volume", "\\\\\\\\?\\\\Volume"},
        {"two\nlines", "two\\nlines"},
        {"crlf\r\nend", "crlf\\nend"},
        {"cr\rend", "cr\\nend"},
        {"\n\n", "\\n\\n"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"bad \xff byte", "bad \xef\xbf\xbd byte"},
        {"cut \xc3", "cut \xef\xbf\xbd"},
        {"overlong \xc0\xaf", "overlong \xef\xbf\xbd\xef\xbf\xbd"},
        {"surrogate \xed\xa0\x80", "surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"too high \xf4\x90\x80\x80", "too high \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"stray \x80\"", "stray \xef\xbf\xbd\\\""},
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
    };
    // The entry with a stray byte before a quote checks that scanning goes on right after the bad
    // byte. Swallowing the quote with it would leave the label value open or lose a character.
    for (const auto& c : cases) EXPECT_EQ(labelValue(c.raw), c.written) << c.raw;
}

// Doubles are written in a short form that reads back as the same value, so 0.1 doesn't turn into
// a long tail of digits and 1e21 uses an exponent. NaN, +Inf and -Inf are the spellings that
// Prometheus reads.
TEST(ExpositionWriterTest, SampleValues) {
    const struct {
        double value;
        const char* written;
    } reals[] = {
        {0.0, "0"},   {0.1, "0.1"}, {2.5, "2.5"},   {-3.0, "-3"}, {1e21, "1e+21"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "+Inf"},
        {-std::numeric_limits<double>::infinity(), "-Inf"},
    };
    for (const auto& c : reals) {
        // The function appends, so each value needs its own empty string.
        std::string out;
        appendSampleValue(out, c.value);
        EXPECT_EQ(out, c.written);
    }
    std::string out;
    // The 64-bit count must take the integer path. As a double it would round up to 2^64 and end
    // in 616 instead of 615.
    appendSampleValue(out, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(out, "18446744073709551615");
}

// Kilohertz and megabits are scaled as whole numbers, exactly, until the
// product no longer fits.
TEST(ExpositionWriterTest, ScaledCountsStayExact) {
    // The first product, 3000000123 * 1000 = 3000000123000, fits in 64 bits and must be exact. The
    // second, 1844674407370955161 * 1000, does not fit, so the nearest double is expected:
    // 1844674407370955161600, which is 100 * 2^64 and lies 600 above the true product. A product
    // that wrapped around would look like a plausible but much smaller number.
    std::string out;
    ExpositionWriter writer(out);
    // The family comes first, because the samples take their name from it and its header has to
    // stand before them.
    writer.family("vantrel_test_hertz", "Test.");
    writer.measured({}, U64::of(3'000'000'123), std::uint64_t{1000});
    writer.measured({}, U64::of(std::numeric_limits<std::uint64_t>::max() / 10), std::uint64_t{1000});
    // The HELP and TYPE lines take positions 0 and 1, so the samples start at 2. at() throws if a
    // line is missing, where [] would read past the end.
    EXPECT_EQ(linesOf(out).at(2), "vantrel_test_hertz 3000000123000");
    EXPECT_EQ(linesOf(out).at(3), "vantrel_test_hertz 1844674407370955161600");
}

// Two adapters of one model, the second without a utilization reading.
SystemSnapshot twinGpuSnapshot() {
    SystemSnapshot snapshot = fullSnapshot();
    // Passing an element of the same vector is allowed: push_back has to work even if it
    // reallocates. The copy has the same name and memory values, so only its position sets it
    // apart.
    snapshot.gpus.push_back(snapshot.gpus[0]);
    // This is set after the copy so that only the second adapter loses its reading.
    snapshot.gpus[1].utilization = Real::missing(MetricStatus::Stale);
    return snapshot;
}

// Each series (its name and labels) appears once in a scrape; Prometheus
// would drop all but one of two alike.
void expectEverySeriesOnce(const std::string& exposition) {
    // The set holds the series seen so far, and insert reports through its second member whether
    // the entry was new. Values are not part of the key, so two lines with the same labels but
    // different numbers also fail.
    std::set<std::string> seen;
    for (const std::string& line : linesOf(exposition)) {
        if (line.empty() || line[0] == '#') continue;
        // The cut is at the last space, because label values may contain spaces while the sample
        // value doesn't. From a line with adapter="Test GPU",index="0"} 0.1 everything up to the
        // closing brace is kept.
        EXPECT_TRUE(seen.insert(line.substr(0, line.rfind(' '))).second) << "twice: " << line;
    }
}

// The index label makes the difference: with the adapter name alone both would be the same series.
// The second adapter still reports its memory, and its status line uses the index as the item,
// since the name wouldn't say which of the two is meant.
TEST(MetricsExpositionTest, TwoAdaptersOfOneModelAreTwoSeries) {
    const std::string text = renderMetricsExposition(twinGpuSnapshot(), {}, kScrapedAtNs);
    expectEverySeriesOnce(text);
    for (const char* line : {"vantrel_gpu_utilization_ratio{adapter=\"Test GPU\",index=\"0\"} 0.1\n",
                             "vantrel_gpu_dedicated_memory_used_bytes{adapter=\"Test GPU\",index=\"1\"} 1073741824\n",
                             "vantrel_metric_status{metric=\"vantrel_gpu_utilization_ratio\",item=\"1\",status=\"Stale\"} 1\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

// Insights are counted by rule and severity: what a rule found (a pid, a
// process name anybody can choose) never becomes a label.
TEST(MetricsExpositionTest, InsightsByRuleWithoutWhatTheyFound) {
    // Two launches with different pids and names come in, and one series with the value 2 must
    // come out. This also keeps the number of series bounded, since every new pid would otherwise
    // start another one.
    const std::string text = renderMetricsExposition(fullSnapshot(), launchInsights(), kScrapedAtNs);
    expectEverySeriesOnce(text);
    EXPECT_NE(text.find("vantrel_insight_active{id=\"process.launch\",category=\"process\",severity=\"Info\"} 2\n"),
              std::string::npos)
        << text;
    // The insights of other rules keep their own series, each counted once.
    EXPECT_NE(text.find("vantrel_insight_active{id=\"cpu.critical\",category=\"cpu\",severity=\"Critical\"} 1\n"),
              std::string::npos);
    // The whole text is searched and not only the insight lines, so a pid or name that slipped
    // into another family or a status line would be found too.
    for (const char* found : {"4242", "4343", "miner", "build.exe"}) EXPECT_EQ(text.find(found), std::string::npos) << found;
}

// Hostile names end up in one well-formed line each.
TEST(MetricsExpositionTest, NamesWithQuotesBackslashesAndLineBreaks) {
    SystemSnapshot snapshot = fullSnapshot();
    // Written without escaping, this name would close its label, complete the sample with the
    // value 1 and start a second sample called vantrel_fake. The backslash at the end would then
    // also escape the closing quote.
    snapshot.network[0].name = "evil\"} 1\nvantrel_fake 2\\";
    // One name combines an invalid byte with a CR LF, so U+FFFD and a single \n are expected in
    // its place.
    snapshot.gpus[0].name = "GPU \xff\r\n";
    const std::vector<std::string> lines = linesOf(renderMetricsExposition(snapshot, {}, kScrapedAtNs));
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "vantrel_network_up{interface=\"evil\\\"} 1\\nvantrel_fake 2\\\\\"} 1"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "vantrel_gpu_utilization_ratio{adapter=\"GPU \xef\xbf\xbd\\n\",index=\"0\"} 0.1"),
              lines.end());
    // The made-up name may appear inside a label value but never at the start of a line, where it
    // would count as a sample of its own.
    for (const std::string& line : lines) EXPECT_NE(line.rfind("vantrel_fake", 0), 0u);
}

#ifndef _WIN32
// Prometheus's own checker reads every fixture as valid and lint-free.
std::string promtoolCheck(const std::string& exposition, int& exitCode) {
    // The name is built from the random seed and the running test, so repeated calls within one
    // test use the same file. That works because each call deletes the file before it returns.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("vantrel-exposition-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before the shell opens it. A named stream would need an explicit close here.
    std::ofstream(file, std::ios::binary) << exposition;
    // The quotes keep a temporary directory with spaces in its path in one piece. Error output is
    // joined to standard output, because popen reads only the latter and the complaints should
    // appear in the test's message.
    const std::string command = "promtool check metrics < '" + file.string() + "' 2>&1";
    std::string output;
    // If the pipe can't be opened, exitCode keeps the caller's value, so the caller has to start
    // with one that means failure.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        // pclose waits for the command and returns its wait status, not the plain exit code. It is
        // 0 only after a normal exit with code 0, so callers should compare it with 0 and nothing
        // else. A shell that can't find promtool also gives a value other than 0.
        exitCode = pclose(pipe);
    }
    // The file goes only after pclose, when the command has finished reading it.
    std::filesystem::remove(file);
    return output;
}

// The fixtures cover a full snapshot, one with gaps, one with awkward names, one with twin
// adapters and a default one with nothing filled in. Each is a different mix of families present,
// families left out and status lines.
TEST(MetricsExpositionTest, PromtoolAcceptsTheFixtures) {
    SystemSnapshot partial = fullSnapshot();
    // Gaps in a family with several instances, in a single memory value and in the battery charge
    // make promtool read the status family as well.
    partial.cpu.cores[0].utilization = Real::missing(MetricStatus::Stale);
    partial.memory.pagefileTotalBytes = U64::missing(MetricStatus::NotSupported);
    partial.power.batteryPercent = Real::missing(MetricStatus::NotSupported);
    SystemSnapshot hostile = fullSnapshot();
    // The mount point puts backslashes, quotes, a line break and a cut-off UTF-8 sequence into one
    // label. It has to survive in the volume series and remain valid for promtool.
    hostile.storage[0].volumes[0].mountPoint = "\\\\?\\Volume{\"x\"}\n\xc3";
    hostile.thermals[0].id = "zone\r\n\"0\"";
    const SystemSnapshot fixtures[] = {fullSnapshot(), partial, hostile, twinGpuSnapshot(), SystemSnapshot{}};
    for (const SystemSnapshot& snapshot : fixtures) {
        const std::string exposition = renderMetricsExposition(snapshot, launchInsights(), kScrapedAtNs);
        // A failed popen leaves this at -1, so the test can't pass without promtool having run.
        int exitCode = -1;
        const std::string output = promtoolCheck(exposition, exitCode);
        EXPECT_EQ(exitCode, 0) << output;
        // Empty output is required in addition to the exit status, so that a remark from promtool
        // fails the test even if the status were 0.
        EXPECT_EQ(output, "") << output;
        expectEverySeriesOnce(exposition);
        // The launch insights are rendered with every fixture, so this repeats the check that no
        // pid or process name comes through, now also for the partial, awkward and empty
        // snapshots.
        for (const char* found : {"4242", "miner"}) EXPECT_EQ(exposition.find(found), std::string::npos) << found;
    }
}

#endif

}  // namespace
}  // namespace vtl::cli
