/*
 * Checks the System page by painting a frame and reading back its texts, colours and rectangles.
 * desktop() builds a complete machine, most tests alter a copy of it, and SystemFixture shows that
 * copy and supplies the computer name, system version and uptime through the platform's callbacks.
 * pageTexts() paints and cuts off what precedes the page, so an expected list starts at SYSTEM. A
 * snapshot has to be altered before the fixture is built from it; the uptime may change between
 * frames, but the identity is kept from the first one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/UiFixture.h"

namespace vtl {
namespace {

using testing::UiFixture;

// The tests depend on the exact contents here: one readable and one unreadable volume, and
// interfaces that cover up, down without an address, and down with one. A line added here shifts
// the expected lists, the fixed indexes and the scroll height below.
SystemSnapshot desktop() {
    SystemSnapshot snapshot = *testing::snapshotNumbered(3);
    snapshot.cpu.name = "Example CPU 9000";
    snapshot.cpu.physicalCores = MetricValue<std::uint32_t>::of(8);
    snapshot.cpu.logicalProcessors = MetricValue<std::uint32_t>::of(16);
    snapshot.cpu.packages = MetricValue<std::uint32_t>::of(1);
    // 16 x 2^30 bytes, which the page shows as 16.0 GiB.
    snapshot.memory.totalBytes = MetricValue<std::uint64_t>::of(17'179'869'184);
    DiskMetrics disk;
    disk.id = "0";
    VolumeMetrics c;
    c.mountPoint = "C:\\";
    c.fileSystem = "NTFS";
    // 500 x 2^30 bytes, shown as 500.0 GiB.
    c.totalBytes = MetricValue<std::uint64_t>::of(536'870'912'000);
    VolumeMetrics d = c;
    d.mountPoint = "D:\\";
    // D: keeps the NTFS copied from C:, so its line shows that an unreadable size becomes "--"
    // while the rest of the volume is still printed.
    d.totalBytes = MetricValue<std::uint64_t>::missing(MetricStatus::PermissionDenied);
    disk.volumes = {c, d};
    snapshot.storage.push_back(disk);
    NetworkInterfaceMetrics up;
    up.id = "7";
    up.name = "Ethernet";
    up.isUp = true;
    up.addresses = {"192.168.1.20", "fe80::1"};
    // Copied from the interface that is up, so both the state and the addresses have to be reset;
    // with an address left over, Wi-Fi would be listed like Tunnel.
    NetworkInterfaceMetrics downBare = up;
    downBare.id = "9";
    downBare.name = "Wi-Fi";
    downBare.isUp = false;
    downBare.addresses.clear();
    NetworkInterfaceMetrics downAddressed = downBare;
    downAddressed.id = "11";
    downAddressed.name = "Tunnel";
    downAddressed.addresses = {"10.0.0.2"};
    snapshot.network = {up, downBare, downAddressed};
    return snapshot;
}

struct SystemFixture : UiFixture {
    explicit SystemFixture(const SystemSnapshot& shown = desktop(), float height = 760) : UiFixture(1180, height) {
        // The fixture shows its own copy, so the caller's snapshot, or the temporary of the
        // default argument, need not outlive the constructor.
        snapshot = std::make_shared<SystemSnapshot>(shown);
        ui.state.navigation.page = Page::System;
        // The callbacks capture this and read the members at each call, so a test can change
        // computerName or uptimeMs after construction. The fixture must therefore stay where it
        // was built.
        ui.platform.computerName = [this] {
            ++identityCalls;
            return computerName;
        };
        ui.platform.osVersionText = [] { return std::string("Windows 10.0 build 19045"); };
        ui.platform.uptimeMs = [this] { return uptimeMs; };
    }
    // The page's texts after the navigation rail and the status bar.
    std::vector<std::string> pageTexts() {
        // The page follows the rail and the status bar, whose last text is the frame rate's.
        std::vector<std::string> texts = paint().texts();
        auto statusEnd = std::find_if(texts.begin(), texts.end(),
                                      [](const std::string& text) { return text.find(" fps ") != std::string::npos; });
        // The + 1 drops the frame rate text itself, so index 0 is the page's first heading.
        return {statusEnd + 1, texts.end()};
    }

    std::string computerName = "BUILD-PC";
    // 86,400,000 + 3,600,000 + 60,000 + 1,000 ms: a day, an hour, a minute and a second. The
    // second is not shown.
    std::uint64_t uptimeMs = 90'061'000;
    int identityCalls = 0;
};

TEST(SystemPage, TheWholeIdentityCard) {
    SystemFixture f;
    const std::vector<std::string> expected = {
        "SYSTEM",
        "  Computer: BUILD-PC",
        "  Operating system: Windows 10.0 build 19045",
        "  Uptime: 1 d 1 h 1 m",
        "HARDWARE",
        "  Processor: Example CPU 9000",
        "    Cores: 8 physical, 16 logical, 1 package(s)",
        "    L3 cache: not exposed",
        "  Memory: 16.0 GiB",
        "STORAGE",
        "  Disk 0",
        "    Volume C:\\  NTFS  500.0 GiB",
        "    Volume D:\\  NTFS  --",
        "NETWORK",
        "  Interface Ethernet (7)",
        "    Address 192.168.1.20",
        "    Address fe80::1",
        "  Interface Tunnel (11)",  // down, but it still has an address; Wi-Fi has neither
        "    Address 10.0.0.2",
    };
    // Comparing the whole list also catches an extra line, a wrong order or a wrong indent, which
    // searching for single texts would miss.
    EXPECT_EQ(f.pageTexts(), expected);
    const DrawList& frame = f.paint();
    const DrawCall* heading = frame.findText("SYSTEM");
    EXPECT_EQ(heading->style, TextStyle::Heading);
    EXPECT_EQ(heading->slot, PaletteSlot::Accent);
    EXPECT_EQ(heading->rect, (RectF{186, 10, 1170, 30}));
    const DrawCall* computer = frame.findText("Computer:");
    EXPECT_EQ(computer->rect, (RectF{186, 36, 1170, 56}));
    EXPECT_EQ(computer->slot, PaletteSlot::Text);
    // The heading at 10 takes 26 and the three identity lines take 20 each: 10 + 26 + 60 = 96.
    EXPECT_EQ(frame.findText("HARDWARE")->rect.top, 96);
}

// A machine whose storage lists no disk says so, dimmed, instead of a blank
// section that reads as broken.
TEST(SystemPage, NoDisksIsSaid) {
    SystemSnapshot snapshot = desktop();
    snapshot.storage.clear();
    SystemFixture f(snapshot);
    const std::vector<std::string> texts = f.pageTexts();
    const auto storage = std::find(texts.begin(), texts.end(), "STORAGE");
    ASSERT_NE(storage, texts.end());
    // Makes sure there is an element after the heading before storage[1] is read.
    ASSERT_NE(storage + 1, texts.end());
    EXPECT_EQ(storage[1], "  No disks reported");
    // The next heading follows at once, so the notice stands for the whole section.
    EXPECT_EQ(storage[2], "NETWORK");
    EXPECT_EQ(f.paint().findText("No disks reported")->slot, PaletteSlot::TextDim);
}

TEST(SystemPage, HardwareLinesFollowWhatIsMeasured) {
    SystemSnapshot snapshot = desktop();
    snapshot.cpu.l3CacheBytes = MetricValue<std::uint64_t>::of(33'554'432);
    // With no total measured, the lines compared below go from the cache to the adapters without a
    // memory line.
    snapshot.memory.totalBytes = {};
    GpuAdapterMetrics gpu;
    gpu.name = "Example Graphics";
    gpu.dedicatedTotalBytes = MetricValue<std::uint64_t>::of(8'589'934'592);
    GpuAdapterMetrics basic;
    basic.name = "Basic Display";
    snapshot.gpus = {gpu, basic};
    SystemFixture f(snapshot);
    const std::vector<std::string> texts = f.pageTexts();
    // Index 4 is HARDWARE, after the SYSTEM heading and its three lines. The seven entries end
    // with index 10, the second adapter's name.
    const std::vector<std::string> hardware(texts.begin() + 4, texts.begin() + 11);
    const std::vector<std::string> expected = {
        "HARDWARE",
        "  Processor: Example CPU 9000",
        "    Cores: 8 physical, 16 logical, 1 package(s)",
        "    L3 cache: 32.0 MiB",
        "  Graphics adapter: Example Graphics",
        "    Video memory: 8.00 GiB",
        "  Graphics adapter: Basic Display",
    };
    EXPECT_EQ(hardware, expected);
}

// Only a program that a control group limits (a container) has a LIMITS
// section, after the hardware: what it may use and how much of it it uses.
TEST(SystemPage, ContainerLimitsAfterTheHardware) {
    using Cores = MetricValue<double>;
    using Bytes = MetricValue<std::uint64_t>;
    // The kind of missing value decides the outcome: NotSupported drops the section,
    // PermissionDenied on the limit prints the reason, and an Unavailable usage becomes "--"
    // beside a known limit.
    const struct {
        const char* name;
        Cores allowed, used;
        Bytes limit, groupUsed;
        std::vector<std::string> lines;  // after "  Memory: 16.0 GiB"
    } cases[] = {
        {"both limited", Cores::of(2.0), Cores::of(1.4), Bytes::of(512u << 20), Bytes::of(384u << 20),
         {"LIMITS", "  CPU 1.4 of 2 cores allowed", "  Memory 384.0 MiB of 512.0 MiB allowed"}},
        {"before the second sample, and a limit that cannot be read", Cores::of(1.5),
         Cores::missing(MetricStatus::Unavailable), Bytes::missing(MetricStatus::PermissionDenied),
         Bytes::missing(MetricStatus::PermissionDenied),
         {"LIMITS", "  CPU -- of 1.5 cores allowed", "  Memory limit: Permission denied"}},
        {"nothing limits it", Cores::missing(MetricStatus::NotSupported), Cores::missing(MetricStatus::NotSupported),
         Bytes::missing(MetricStatus::NotSupported), Bytes::missing(MetricStatus::NotSupported), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSnapshot snapshot = desktop();
        snapshot.cpu.allowedCores = c.allowed;
        snapshot.cpu.groupCores = c.used;
        snapshot.memory.limitBytes = c.limit;
        snapshot.memory.groupUsedBytes = c.groupUsed;
        SystemFixture f(snapshot);
        const std::vector<std::string> texts = f.pageTexts();
        const auto memory = std::find(texts.begin(), texts.end(), "  Memory: 16.0 GiB");
        const auto storage = std::find(texts.begin(), texts.end(), "STORAGE");
        // A memory line that was not found equals end() and fails here, before a reversed range
        // could be used to build the vector below.
        ASSERT_LT(memory, storage);
        // Takes everything between the two lines, so the empty list of the last case also proves
        // that no LIMITS heading is left behind.
        EXPECT_EQ(std::vector<std::string>(memory + 1, storage), c.lines);
    }
}

TEST(SystemPage, UptimeEveryFrameIdentityOnce) {
    SystemFixture f;
    // Set before the first paint, because the identity is kept from then on. The literal is split
    // since B and E are hex digits and would be read as part of the \x9C escape.
    f.computerName = "\xC3\x9C" "BERSETZER-PC";  // a non-ASCII name arrives as UTF-8
    // Units are cut off, not rounded: 59,999 ms is still 0 m, and 86,399,999 ms, one short of a
    // day, is 23 h 59 m. Days are not folded into a larger unit.
    const struct {
        std::uint64_t ms;
        const char* text;
    } uptimes[] = {
        {90'061'000, "  Uptime: 1 d 1 h 1 m"},
        {59'999, "  Uptime: 0 d 0 h 0 m"},
        {86'399'999, "  Uptime: 0 d 23 h 59 m"},
        {8'640'000'000, "  Uptime: 100 d 0 h 0 m"},
    };
    for (const auto& uptime : uptimes) {
        f.uptimeMs = uptime.ms;
        const std::vector<std::string> texts = f.pageTexts();
        EXPECT_EQ(texts[1], "  Computer: \xC3\x9C" "BERSETZER-PC");
        EXPECT_EQ(texts[3], uptime.text);
    }
    f.computerName = "RENAMED";
    EXPECT_EQ(f.pageTexts()[1], "  Computer: \xC3\x9C" "BERSETZER-PC");
    // Five page reads, one of them after the rename, made a single call.
    EXPECT_EQ(f.identityCalls, 1);
    EXPECT_EQ(f.ui.systemIdentity, "\xC3\x9C" "BERSETZER-PC|Windows 10.0 build 19045");
}

TEST(SystemPage, UnknownIdentityLeavesTheLinesBlankAndIsNotAskedAgain) {
    SystemFixture f;
    f.computerName.clear();
    f.ui.platform.osVersionText = nullptr;
    f.ui.platform.uptimeMs = nullptr;
    // The second frame matters: an empty answer must count as an answer, or the name would be
    // asked for again at every paint.
    for (int frame = 0; frame < 2; ++frame) {
        const std::vector<std::string> texts = f.pageTexts();
        EXPECT_EQ(texts[1], "  Computer: ");
        EXPECT_EQ(texts[2], "  Operating system: ");
        EXPECT_EQ(texts[3], "  Uptime: ");
    }
    EXPECT_EQ(f.identityCalls, 1);
}

TEST(SystemPage, ScrollsUntilTheLastLineReachesTheBottom) {
    SystemSnapshot snapshot = desktop();
    // Resizing keeps C: and D: and appends 38 copies of C:, which gives 40 volume lines.
    snapshot.storage[0].volumes.resize(40, snapshot.storage[0].volumes[0]);
    SystemFixture f(snapshot, 432);  // view 10..400
    f.paint();
    // 4 headings of 26, 3 + 4 + 1 + 40 + 5 lines of 20, less the view's 390.
    const float contentHeight = 4 * 26 + (3 + 4 + 1 + 40 + 5) * 20;
    // 104 + 53 x 20 = 1164 of content, less 390, leaves 774 to scroll.
    EXPECT_EQ(f.ui.state.scroll.maxScroll, contentHeight - 390);
    // Far beyond 774; the paint that follows pulls it back to the limit.
    f.ui.state.scroll.scrollOffset = 5000;
    f.paint();
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, f.ui.state.scroll.maxScroll);
    // Painted once more so that the frame examined is sure to be drawn with the corrected offset.
    const DrawList& frame = f.paint();
    const DrawCall* last = frame.findText("Address 10.0.0.2");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->rect.bottom, 400);
    EXPECT_EQ(frame.findText("SYSTEM"), nullptr);  // scrolled out of the view, so not drawn
}

}  // namespace
}  // namespace vtl
