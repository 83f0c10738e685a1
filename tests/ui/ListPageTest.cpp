/*
 * Checks the Services, Startup and Users pages, which list the records of a snapshot in rows 20
 * high. show() puts a snapshot into the fixture and paints it, and lines() picks the row texts out
 * of the frame by their position. Painting also stores row and header regions in the UI state, and
 * the clicks are checked against those, so a test paints before it clicks. Services is a table
 * with a sortable header, so its rows start at 30; the other two lists start at 10.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/UiFixture.h"
#include "ui/frame/KeyCodes.h"

namespace vtl {
namespace {

using testing::UiFixture;
using Kind = DrawCall::Kind;

// The default window's list: 180..1170 wide, 10..728 high; the Services
// table's rows below its header, its CPU column from 0.62 of the width.
constexpr RectF listClip{180, 10, 1170, 728};
constexpr RectF serviceRows{180, 30, 1170, 728};
// 0.62 x 990 is 613.8, so the column starts at 793.8.
constexpr float cpuColumnLeft = 180 + 0.62f * 990;

// Without a pid the value stays as a new ServiceInfo has it, which the page shows as "--".
ServiceInfo service(const char* name, const char* state, std::optional<std::uint32_t> pid) {
    ServiceInfo info;
    info.name = name;
    info.state = state;
    if (pid) info.pid = MetricValue<std::uint32_t>::of(*pid);
    return info;
}

StartupItem startupItem(const char* name, bool enabled) {
    StartupItem item;
    // The id ends in the name, so items with different names have different ids; the detail view
    // is opened by this id.
    item.id = std::string("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\") + name;
    item.name = name;
    item.command = "C:\\Tools\\tool.exe /quiet";
    item.location = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    item.enabled = enabled;
    return item;
}

struct ListPage : ::testing::Test {
    // Paints a copy of the content, so a test can go on using or changing its own. The UI state is
    // kept between calls, which lets scroll offset and sort order carry over from one frame to the
    // next.
    const DrawList& show(Page page, const SystemSnapshot& content) {
        f.ui.state.navigation.page = page;
        auto snapshot = std::make_shared<SystemSnapshot>(content);
        snapshot->sequence = 1;
        f.snapshot = snapshot;
        return f.paint();
    }

    // The lines drawn inside the list, in order: from its left edge, or on
    // the Services table from its first column's text.
    static std::vector<const DrawCall*> lines(const DrawList& frame) {
        std::vector<const DrawCall*> found;
        for (const DrawCall* text : frame.ofKind(Kind::Text)) {
            // The first column's text is inset by 6, to 186. The limits on top and bottom leave
            // out the header, which ends at 30, and rows that the view cuts at either end.
            const bool firstCell = text->rect.left == listClip.left + 6 && text->rect.top >= serviceRows.top &&
                                   text->rect.bottom <= serviceRows.bottom;
            if (text->rect.left == listClip.left || firstCell) found.push_back(text);
        }
        return found;
    }

    static SystemSnapshot manyServices(int count) {
        SystemSnapshot content;
        for (int i = 0; i < count; ++i) {
            std::string name = "svc" + std::to_string(i);
            // The pid follows from the index, so a row can be recognised by both: svc199 has 1199.
            content.services.push_back(service(name.c_str(), "Running", 1000 + static_cast<std::uint32_t>(i)));
        }
        return content;
    }

    UiFixture f;
};

// "[on]" is followed by two spaces and "[off]" by one, so the names line up. A disabled item is
// dimmed, a service without a pid ends in "--", and the session marked active gets "(active)"
// after its state.
TEST_F(ListPage, LineFormatsOfTheThreePages) {
    SystemSnapshot content;
    content.services = {service("Spooler", "Running", 1234), service("EventLog", "Stopped", std::nullopt)};
    content.startupItems = {startupItem("Tool", true), startupItem("Updater", false)};
    content.sessions = {{0, "services", "Disconnected", false}, {1, "alice", "Active", true}};
    struct Expected {
        const char* text;
        PaletteSlot slot;
    };
    struct Case {
        Page page;
        std::vector<Expected> lines;
    } cases[] = {
        {Page::Services,
         {{"Spooler  [Running]  1234", PaletteSlot::Text}, {"EventLog  [Stopped]  --", PaletteSlot::Text}}},
        {Page::Startup,
         {{"[on]  Tool  =  C:\\Tools\\tool.exe /quiet   (HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run)",
           PaletteSlot::Text},
          {"[off] Updater  =  C:\\Tools\\tool.exe /quiet   (HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run)",
           PaletteSlot::TextDim}}},
        {Page::Users,
         {{"session 0  services  [Disconnected]", PaletteSlot::Text},
          {"session 1  alice  [Active]  (active)", PaletteSlot::Text}}},
    };
    for (const Case& c : cases) {
        const DrawList& frame = show(c.page, content);
        std::vector<const DrawCall*> drawn = lines(frame);
        ASSERT_EQ(drawn.size(), c.lines.size()) << pageLabel(c.page);
        // The Services table's rows sit under its header, their first cell
        // in the first column.
        const bool table = c.page == Page::Services;
        const RectF rows = table ? serviceRows : listClip;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i]->utf8(), c.lines[i].text);
            EXPECT_EQ(drawn[i]->slot, c.lines[i].slot) << c.lines[i].text;
            EXPECT_EQ(drawn[i]->style, TextStyle::Body);
            const float top = rows.top + 20 * static_cast<float>(i);
            // A table row's text ends where the CPU column starts, while a plain line runs to the
            // list's right edge.
            EXPECT_EQ(drawn[i]->rect,
                      (RectF{rows.left + (table ? 6 : 0), top, table ? cpuColumnLeft : rows.right, top + 20}));
        }
        // The last clip pushed is the one around the rows. For the table it starts below the
        // header, so scrolled rows cannot draw over it.
        EXPECT_EQ(frame.ofKind(Kind::PushClip).back()->rect, rows) << pageLabel(c.page);
    }
}

TEST_F(ListPage, RecordTextsAreUtf8) {
    SystemSnapshot content;
    // The two bytes C3 A9 are one character, U+00E9; read byte by byte they would show as two.
    content.services = {service("Dienst\xC3\xA9", "Running", 5)};
    const DrawList& frame = show(Page::Services, content);
    ASSERT_EQ(lines(frame).size(), 1u);
    EXPECT_EQ(lines(frame)[0]->text, u"Dienst\u00E9  [Running]  5");
}

TEST_F(ListPage, ARunValueNameWithALineBreakStaysOnItsRow) {
    SystemSnapshot content;
    // The name holds a line break and U+202E, the right-to-left override, which would make
    // "gpj.exe" read as "exe.jpg". Both have to come out as visible escapes.
    content.startupItems = {startupItem("vq line\nbreak \xE2\x80\xAEgpj.exe", true), startupItem("next", true)};
    const DrawList& frame = show(Page::Startup, content);
    ASSERT_EQ(lines(frame).size(), 2u);
    // The first 37 characters run up to the "=": 6 for "[on]  ", 28 for the escaped name and 3 for
    // "  =".
    EXPECT_EQ(lines(frame)[0]->utf8().substr(0, 37), "[on]  vq line\\nbreak \\u202egpj.exe  =");
    EXPECT_EQ(lines(frame)[1]->rect.top, lines(frame)[0]->rect.top + 20);
}

TEST_F(ListPage, ServiceAndStartupRowsOpenTheirDetail) {
    SystemSnapshot content;
    content.services = {service("A", "Running", 1), service("B", "Stopped", std::nullopt)};
    content.startupItems = {startupItem("Tool", true), startupItem("Updater", false)};
    show(Page::Services, content);
    ASSERT_EQ(f.ui.state.lists.serviceRegions.size(), 2u);
    // The second row lies one row height below the first: 30 + 20 = 50.
    EXPECT_EQ(f.ui.state.lists.serviceRegions[1].rect, (RectF{180, 50, 1170, 70}));
    f.ui.Click(500, 55);
    EXPECT_EQ(f.ui.state.detail.detailKind, DetailKind::Service);
    EXPECT_EQ(f.ui.state.detail.detailService, "B");

    f.ui.KeyDown(keys::Escape, false);
    show(Page::Startup, content);
    // Painting another page empties the service regions, so a click there cannot open a service
    // that is no longer shown.
    EXPECT_TRUE(f.ui.state.lists.serviceRegions.empty());
    // Startup has no header, so y = 15 is already in its first row, 10..30.
    f.ui.Click(500, 15);
    EXPECT_EQ(f.ui.state.detail.detailKind, DetailKind::StartupItem);
    EXPECT_EQ(f.ui.state.detail.detailStartup, content.startupItems[0].id);
}

TEST_F(ListPage, UserLinesOpenNothing) {
    SystemSnapshot content;
    content.sessions = {{1, "alice", "Active", true}};
    show(Page::Users, content);
    EXPECT_TRUE(f.ui.state.lists.serviceRegions.empty());
    EXPECT_TRUE(f.ui.state.lists.startupRegions.empty());
    f.ui.Click(500, 15);
    EXPECT_EQ(f.ui.state.detail.detailKind, DetailKind::None);
}

TEST_F(ListPage, ScrollingTwoHundredServicesEndsWithTheLastOnTheLastRow) {
    SystemSnapshot content = manyServices(200);
    show(Page::Services, content);
    // 200 rows of 20 are 4000 high and the rows' area is 698, which leaves 3302 to scroll.
    EXPECT_EQ(f.ui.state.scroll.maxScroll, 4000 - serviceRows.height());
    // More turns than the list needs, so the offset has to stop at the maximum and not run past
    // it.
    for (int i = 0; i < 100; ++i) f.ui.Wheel(-120);
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, f.ui.state.scroll.maxScroll);
    const DrawList& frame = show(Page::Services, content);
    const DrawCall* last = lines(frame).back();
    EXPECT_EQ(last->utf8(), "svc199  [Running]  1199");
    // At the end, row 199 spans 708..728 and so sits whole on the last place.
    EXPECT_EQ(last->rect.bottom, listClip.bottom);
}

// The two figures are missing for different reasons, so a test can tell from the cell's text which
// status it came from.
ServiceInfo measuredService(const char* name, std::optional<double> cpu, std::optional<std::uint64_t> memory) {
    ServiceInfo info = service(name, "Running", 7);
    info.cpuPercent = cpu ? MetricValue<double>::of(*cpu) : MetricValue<double>::missing(MetricStatus::NotSupported);
    info.memoryBytes =
        memory ? MetricValue<std::uint64_t>::of(*memory) : MetricValue<std::uint64_t>::missing(MetricStatus::PermissionDenied);
    return info;
}

// The CPU and Memory cells, and the order a header click gives: a figure
// column starts with the largest, a second click turns it round, and a
// service without the figure stays last either way.
TEST_F(ListPage, ServicesSortByTheirCpuAndMemory) {
    SystemSnapshot content;
    content.services = {measuredService("cron", 0.5, 4u << 20), measuredService("sshd", std::nullopt, std::nullopt),
                        measuredService("nginx", 150.0, 70u << 20), measuredService("postgres", 25.0, 256u << 20)};
    const auto order = [&]() {
        std::vector<std::string> names;
        // Five characters are enough to tell the four services apart; "cron " and "sshd " take in
        // one of the spaces after the name. Each call paints again, so it reads the order left by
        // the last header click.
        for (const DrawCall* line : lines(show(Page::Services, content))) names.push_back(line->utf8().substr(0, 5));
        return names;
    };
    EXPECT_EQ(order(), (std::vector<std::string>{"cron ", "sshd ", "nginx", "postg"}));  // the manager's order
    const DrawList& frame = show(Page::Services, content);
    std::vector<std::string> cells;
    for (const DrawCall* text : frame.ofKind(Kind::Text)) {
        // Keeps what starts right of the CPU column's edge, row by row, so each service gives its
        // CPU cell and then its memory cell. The 150.0 shows that a figure above 100 is not cut.
        if (text->rect.left > cpuColumnLeft && text->rect.top >= serviceRows.top && text->rect.bottom <= serviceRows.bottom) {
            cells.push_back(text->utf8());
        }
    }
    EXPECT_EQ(cells, (std::vector<std::string>{"0.5", "4.0 MiB", "Not supported", "Permission denied", "150.0",
                                               "70.0 MiB", "25.0", "256.0 MiB"}));

    const auto clickHeader = [&](std::size_t column) {
        // Taken from the latest frame, so a frame must have been painted before the first header
        // click.
        const RectF header = f.ui.state.lists.serviceColumns[column];
        f.ui.Click(static_cast<int>(header.left) + 10, static_cast<int>(header.top) + 10);
    };
    clickHeader(1);
    EXPECT_EQ(order(), (std::vector<std::string>{"nginx", "postg", "cron ", "sshd "}));
    clickHeader(1);
    EXPECT_EQ(order(), (std::vector<std::string>{"cron ", "postg", "nginx", "sshd "}));
    // The CPU column was just turned to smallest first, yet memory starts with its largest: the
    // direction belongs to the new column and is not carried over.
    clickHeader(2);
    EXPECT_EQ(order(), (std::vector<std::string>{"postg", "nginx", "cron ", "sshd "}));
    EXPECT_EQ(f.ui.state.detail.detailKind, DetailKind::None);  // a header opens nothing
    // The name column starts in alphabetical order, unlike the figure columns.
    clickHeader(0);
    EXPECT_EQ(order(), (std::vector<std::string>{"cron ", "nginx", "postg", "sshd "}));
    // The rows answer clicks in the order shown.
    f.ui.Click(500, 55);
    // y = 55 is the second row, 50..70. In the snapshot's own order that row would be sshd, so the
    // click has to go through the sorted order.
    EXPECT_EQ(f.ui.state.detail.detailService, "nginx");
}

// An empty table reads as broken: a list that could not be read shows why,
// one that was read and is empty says so, both dimmed; a list kept Stale
// through a failed read is still shown.
TEST_F(ListPage, EmptyListsSayWhy) {
    SystemSnapshot read;
    read.servicesStatus = MetricStatus::Available;
    read.startupItemsStatus = MetricStatus::Available;
    read.sessionsStatus = MetricStatus::Available;
    SystemSnapshot failed;
    failed.servicesStatus = MetricStatus::Unavailable;
    failed.startupItemsStatus = MetricStatus::PermissionDenied;
    failed.sessionsStatus = MetricStatus::ProviderError;
    SystemSnapshot stale;
    stale.services = {service("Spooler", "Running", 1234)};
    stale.servicesStatus = MetricStatus::Stale;
    const struct {
        Page page;
        const SystemSnapshot* content;
        // An empty Services list that was read leaves no text where lines() looks, unlike the
        // other two pages, which have a sentence for it.
        const char* line;  // nullptr: nothing drawn
    } cases[] = {
        {Page::Services, &read, nullptr},
        {Page::Startup, &read, "No startup items in the Run keys or startup folders"},
        {Page::Users, &read, "No user sessions"},
        {Page::Services, &failed, "Services: Unavailable"},
        {Page::Startup, &failed, "Startup items: Permission denied"},
        {Page::Users, &failed, "Sessions: Provider error"},
        {Page::Services, &stale, "Spooler  [Running]  1234"},
    };
    for (const auto& c : cases) {
        const std::vector<const DrawCall*> drawn = lines(show(c.page, *c.content));
        if (c.line == nullptr) {
            EXPECT_TRUE(drawn.empty()) << static_cast<int>(c.page);
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u) << c.line;
        EXPECT_EQ(drawn[0]->utf8(), c.line);
        // Comparing addresses picks out the stale case, whose real row keeps the normal colour.
        EXPECT_EQ(drawn[0]->slot, c.content == &stale ? PaletteSlot::Text : PaletteSlot::TextDim) << c.line;
    }
}

TEST_F(ListPage, EmptyListsLeaveNoScroll) {
    // Left over from a longer list; one frame has to bring it back to 0, or a later list would
    // open scrolled.
    f.ui.state.scroll.scrollOffset = 300;
    show(Page::Startup, SystemSnapshot{});
    EXPECT_EQ(f.ui.state.scroll.maxScroll, 0);
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, 0);
}

TEST_F(ListPage, ClicksOutsideTheListOpenNothing) {
    SystemSnapshot content = manyServices(200);
    // Scrolled by half a row: the first line straddles the header and the
    // last visible one reaches under the status bar (734..760).
    f.ui.state.scroll.scrollOffset = 710;
    // Row i starts at 30 + 20 x i - 710. Row 34 spans 0..20 behind the header, row 35 spans 20..40
    // and row 70 spans 720..740, so the last two are cut to 30..40 and 720..728.
    show(Page::Services, content);
    for (const NamedRowRegion& region : f.ui.state.lists.serviceRegions) {
        EXPECT_GE(region.rect.top, serviceRows.top);
        EXPECT_LE(region.rect.bottom, listClip.bottom);
    }
    struct Case {
        int y;
        // Empty where the click opens nothing. 12 is on the header over the hidden row 34, 736 is
        // on the part of row 70 below the list and 745 is over row 71; 35 and 726 hit the visible
        // parts of rows 35 and 70.
        const char* opens;
    } cases[] = {{5, ""}, {12, ""}, {35, "svc35"}, {736, ""}, {745, ""}, {726, "svc70"}};
    for (const Case& c : cases) {
        // Clears what an earlier case opened, so that the result belongs to this click. The test
        // paints nothing between the cases; they all refer to the one frame shown above.
        f.ui.state.detail.detailKind = DetailKind::None;
        f.ui.state.detail.detailService.clear();
        f.ui.Click(600, c.y);
        EXPECT_EQ(f.ui.state.detail.detailService, c.opens) << c.y;
    }
}

}  // namespace
}  // namespace vtl
