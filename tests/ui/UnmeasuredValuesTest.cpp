/*
 * Paints each listed value twice, once from a machine where it was measured and once with that
 * value taken away, and compares the texts drawn. A row of kCases names the place, the change and
 * the expected texts; textsShown turns place and snapshot into the texts of one frame, and drawn
 * looks a text up among them. The rows depend on the numbers in measuredMachine, so a change there
 * has to be carried into the expected strings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/UiFixture.h"

// Every value the window shows goes through its status: a measured value
// shows as a number, one that was not measured as "--" or its status name,
// never as a 0 that nobody measured.

namespace vtl {
namespace {

using testing::UiFixture;

constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t MiB = 1024 * KiB;
constexpr std::uint64_t GiB = 1024 * MiB;
// Ties the one process of the machine to the detail panel that textsShown opens; the panel rows
// need both to agree.
constexpr std::uint32_t kPid = 4242;

using Real = MetricValue<double>;
using U64 = MetricValue<std::uint64_t>;
using U32 = MetricValue<std::uint32_t>;
using Flag = MetricValue<bool>;

// A machine with every value the rows below take away measured.
SystemSnapshot measuredMachine() {
    // What is not set here stays unmeasured and shows up that way in the expected texts, such as
    // "L3 n/a" and "User: (unavailable)".
    SystemSnapshot s;
    s.sequence = 1;
    s.cpu.logicalProcessors = U32::of(16);
    s.cpu.physicalCores = U32::of(8);
    s.cpu.packages = U32::of(1);
    s.memory.totalBytes = U64::of(16 * GiB);
    s.memory.usedBytes = U64::of(6 * GiB);
    // Given separately and not worked out from the bytes: 6 of 16 GiB would be 37.5 percent, while
    // this prints as 37%.
    s.memory.loadPercent = Real::of(37.4);
    s.memory.committedBytes = U64::of(8 * GiB);
    s.memory.commitLimitBytes = U64::of(20 * GiB);

    GpuAdapterMetrics gpu;
    gpu.name = "Radeon Pro W7600";
    gpu.dedicatedUsedBytes = U64::of(2 * GiB);
    gpu.dedicatedTotalBytes = U64::of(8 * GiB);
    s.gpus = {gpu};
    DiskMetrics disk;
    disk.id = "0";
    disk.readBytesPerSec = U64::of(1 * MiB);
    disk.writeBytesPerSec = U64::of(2 * KiB);
    s.storage = {disk};
    NetworkInterfaceMetrics nic;
    nic.id = "12";
    nic.name = "Ethernet";
    nic.rxBytesPerSec = U64::of(2 * KiB);
    nic.txBytesPerSec = U64::of(512);
    s.network = {nic};
    s.power.batteryPercent = Real::of(87.0);
    s.power.onAcPower = Flag::of(false);

    ProcessInfo process;
    process.pid = kPid;
    process.name = "tool.exe";
    process.sessionId = U32::of(1);
    process.cpuPercent = Real::of(3.5);
    // The product is formed before the division, so this is exactly 1,572,864 bytes, shown as "1.5
    // MiB".
    process.workingSetBytes = U64::of(3 * MiB / 2);
    // Reads and writes differ, so a row also fails if the two are swapped on screen.
    process.ioReadBytes = U64::of(2 * KiB);
    process.ioWriteBytes = U64::of(3 * KiB);
    process.threadCount = U32::of(12);
    s.processes = {process};
    s.processesStatus = MetricStatus::Available;
    // Only the number of services is checked, so empty entries will do.
    s.services.resize(2);
    s.servicesStatus = MetricStatus::Available;
    s.sessions.resize(1);
    s.sessionsStatus = MetricStatus::Available;
    return s;
}

// Where a value is shown.
struct Place {
    // The members after the page have defaults, so a place outside Performance needs to name
    // nothing but its page.
    Page page;
    PerfView view = PerfView::Cpu;
    bool processPanel = false;
};

// The change is a plain function pointer, so the lambdas in the table cannot capture anything and
// work only on the snapshot they are given. A null falseText skips the last check, for rows that
// have no wrong text to rule out.
struct Case {
    const char* value;
    Place place;
    // Takes the value away: what a machine that could not measure it reports.
    void (*unmeasure)(SystemSnapshot&);
    const char* measuredText;
    const char* unmeasuredText;
    const char* falseText;  // what must never stand for the value taken away
};

const Place kSystem{Page::System};
const Place kSummary{Page::Summary};
const Place kProcesses{Page::Processes};
// The view is named only to reach the third member, which opens the process panel over the page.
const Place kProcessPanel{Page::Processes, PerfView::Cpu, true};

Place performance(PerfView view) { return {Page::Performance, view}; }

// The substitute depends on the place. Values inside a line of figures mostly become "--", while
// the session, the memory load and the power source show the name of their status. A failed
// session read keeps its old list, so the count stays and gains "(Stale)". For the power source
// the false text equals the measured one, because a missing flag read as false would claim
// "battery".
const Case kCases[] = {
    {"process count", kSystem, [](SystemSnapshot& s) {
         // List and status change together, as an empty list with an Available status would be a
         // genuine count of zero.
         s.processes.clear();
         s.processesStatus = MetricStatus::PermissionDenied;
     },
     " snapshot #1   1 processes   2 services   1 sessions",
     " snapshot #1   processes Permission denied   2 services   1 sessions", "0 processes"},
    {"service count", kSystem, [](SystemSnapshot& s) {
         s.services.clear();
         s.servicesStatus = MetricStatus::NotSupported;
     },
     " snapshot #1   1 processes   2 services   1 sessions",
     " snapshot #1   1 processes   services Not supported   1 sessions", "0 services"},
    {"session count, kept through a failed read", kSystem,
     [](SystemSnapshot& s) { s.sessionsStatus = MetricStatus::Stale; },
     " snapshot #1   1 processes   2 services   1 sessions",
     " snapshot #1   1 processes   2 services   1 sessions (Stale)", nullptr},
    {"process table", kProcesses, [](SystemSnapshot& s) {
         // With no rows left to draw, the table's place is taken by one line that names the
         // status.
         s.processes.clear();
         s.processesStatus = MetricStatus::ProviderError;
     },
     "tool.exe", "Processes: Provider error", nullptr},
    {"process working set", kProcesses,
     [](SystemSnapshot& s) { s.processes[0].workingSetBytes = U64::missing(MetricStatus::PermissionDenied); },
     "1.5 MiB", "--", "0.0 MiB"},
    {"process disk writes", kProcesses,
     [](SystemSnapshot& s) { s.processes[0].ioWriteBytes = U64::missing(MetricStatus::PermissionDenied); },
     "2/3 KiB", "2/-- KiB", "2/0 KiB"},
    {"process session", kProcessPanel,
     [](SystemSnapshot& s) { s.processes[0].sessionId = U32::missing(MetricStatus::NotSupported); },
     "User: (unavailable)   Session: 1", "User: (unavailable)   Session: Not supported",
     "User: (unavailable)   Session: 0"},
    {"process disk writes in the panel", kProcessPanel,
     [](SystemSnapshot& s) { s.processes[0].ioWriteBytes = U64::missing(MetricStatus::PermissionDenied); },
     "Disk: 2.0 KiB/s read, 3.0 KiB/s written", "Disk: 2.0 KiB/s read, -- written", "Disk: 2.0 KiB/s read, 0 B/s written"},
    {"physical cores", performance(PerfView::Cpu),
     [](SystemSnapshot& s) { s.cpu.physicalCores = U32::missing(MetricStatus::NotSupported); },
     "   16 logical, 8 physical cores, 1 package, L3 n/a", "   16 logical, -- physical cores, 1 package, L3 n/a",
     "   16 logical, 0 physical cores, 1 package, L3 n/a"},
    {"logical processors", performance(PerfView::Cpu),
     [](SystemSnapshot& s) { s.cpu.logicalProcessors = U32::missing(MetricStatus::ProviderError); },
     "   16 logical, 8 physical cores, 1 package, L3 n/a", "   -- logical, 8 physical cores, 1 package, L3 n/a",
     "   0 logical, 8 physical cores, 1 package, L3 n/a"},
    {"memory total", performance(PerfView::Memory),
     [](SystemSnapshot& s) { s.memory.totalBytes = U64::missing(MetricStatus::Unavailable); },
     "Used 6.00 / 16.00 GiB  (37%)", "Used 6.00 / -- GiB  (37%)", "Used 6.00 / 0.00 GiB  (37%)"},
    {"memory load", performance(PerfView::Memory),
     [](SystemSnapshot& s) { s.memory.loadPercent = Real::missing(MetricStatus::ProviderError); },
     "Used 6.00 / 16.00 GiB  (37%)", "Used 6.00 / 16.00 GiB  (Provider error)", "Used 6.00 / 16.00 GiB  (0%)"},
    {"commit limit", performance(PerfView::Memory),
     [](SystemSnapshot& s) { s.memory.commitLimitBytes = U64::missing(MetricStatus::NotSupported); },
     "Committed 8.00 GiB / 20.0 GiB", "Committed 8.00 GiB / --", "Committed 8.00 GiB / 0 B"},
    {"gpu memory in use", performance(PerfView::Gpu),
     [](SystemSnapshot& s) { s.gpus[0].dedicatedUsedBytes = U64::missing(MetricStatus::Unavailable); },
     "Memory 2.00 GiB / 8.00 GiB", "Memory -- / 8.00 GiB", "Memory 0 B / 8.00 GiB"},
    {"disk write rate", performance(PerfView::Disk),
     [](SystemSnapshot& s) { s.storage[0].writeBytesPerSec = U64::missing(MetricStatus::Stale); },
     "  Read 1.00 MiB/s   Write 2.0 KiB/s", "  Read 1.00 MiB/s   Write --", "  Read 1.00 MiB/s   Write 0 B/s"},
    {"network send rate", performance(PerfView::Network),
     [](SystemSnapshot& s) { s.network[0].txBytesPerSec = U64::missing(MetricStatus::ProviderError); },
     "  RX 2.0 KiB/s   TX 512 B/s", "  RX 2.0 KiB/s   TX --", "  RX 2.0 KiB/s   TX 0 B/s"},
    {"power source", performance(PerfView::Power),
     [](SystemSnapshot& s) { s.power.onAcPower = Flag::missing(MetricStatus::Unavailable); },
     "Power source: battery", "Power source: Unavailable", "Power source: battery"},
    {"power source on the card", kSummary,
     [](SystemSnapshot& s) { s.power.onAcPower = Flag::missing(MetricStatus::ProviderError); }, "87 % (battery)",
     "87 %", "87 % (battery)"},
    {"cores on the card", kSummary,
     [](SystemSnapshot& s) { s.cpu.physicalCores = U32::missing(MetricStatus::NotSupported); },
     "16L/8P cores", "16L/--P cores", "16L/0P cores"},
    {"cores on the System page", kSystem,
     [](SystemSnapshot& s) { s.cpu.packages = U32::missing(MetricStatus::NotSupported); },
     "    Cores: 8 physical, 16 logical, 1 package(s)", "    Cores: 8 physical, 16 logical, -- package(s)",
     "    Cores: 8 physical, 16 logical, 0 package(s)"},
};

// Compares whole texts, not parts of them, so the strings in the table have to match down to their
// leading and inner blanks.
bool drawn(const std::vector<std::string>& texts, const char* text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Every call builds a fresh fixture, so the measured run leaves nothing behind that the second run
// could show.
std::vector<std::string> textsShown(const Place& place, const SystemSnapshot& snapshot) {
    UiFixture f;
    f.ui.state.navigation.page = place.page;
    f.ui.state.navigation.perfView = place.view;
    if (place.processPanel) f.ui.OpenProcessDetail(kPid);
    // The fixture holds its snapshot through a shared pointer, so the caller's snapshot is copied
    // and stays as it was.
    f.snapshot = std::make_shared<SystemSnapshot>(snapshot);
    // The texts are returned by value and outlive the fixture, which ends with this call.
    return f.paint().texts();
}

TEST(UnmeasuredValues, ShowTheirStatusNeverAZero) {
    for (const Case& c : kCases) {
        // Adds the row's name to every failure below. The checks do not stop the test, so the
        // remaining rows still run.
        SCOPED_TRACE(c.value);
        // The measured run comes first to prove that the row looks in the right place; without it,
        // a value that is never drawn there could go unnoticed.
        const std::vector<std::string> whole = textsShown(c.place, measuredMachine());
        EXPECT_TRUE(drawn(whole, c.measuredText)) << "measured: " << c.measuredText;

        // Starts from a whole machine again, so the row's own change is the only difference
        // between the two frames.
        SystemSnapshot without = measuredMachine();
        c.unmeasure(without);
        const std::vector<std::string> partial = textsShown(c.place, without);
        EXPECT_TRUE(drawn(partial, c.unmeasuredText)) << "unmeasured: " << c.unmeasuredText;
        if (c.falseText != nullptr) {
            EXPECT_FALSE(drawn(partial, c.falseText)) << c.falseText;
        }
    }
}

}  // namespace
}  // namespace vtl
