/*
 * Drives the process table through a simulated window and checks what is drawn, which rows can be
 * clicked and how the view reacts to input. A test publishes processes as a snapshot, paints a
 * frame, then reads the recorded draw calls together with the layout, regions and scroll state
 * that the frame left behind. Clicks and wheel turns depend on that state, so a frame has to be
 * painted before input is sent. Expected positions are fixed numbers for a given window size, with
 * rows 20 high starting at 60. One test skips the fixture and calls the page's draw function
 * directly with a snapshot it changes in place.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/UiFixture.h"
#include "ui/pages/processes/ProcessesPage.h"

namespace vtl {
namespace {

using testing::UiFixture;
using Kind = DrawCall::Kind;

// The default window: content 170..1180 wide, rows clipped to 60..728.
constexpr float tableLeft = 180;
// Added to tableLeft this gives the right edge 1170, so the table keeps 10 free on both sides of
// the content area. Column edges are fractions of this width.
constexpr float tableWidth = 990;
// The clip is 668 high, which is 33 whole rows and 8 of the next one; the scroll limits and the
// partly hidden row 33 in the tests below follow from that.
constexpr RectF rowClip{180, 60, 1170, 728};

ProcessInfo process(std::uint32_t pid, const char* name) {
    ProcessInfo info;
    info.pid = pid;
    info.name = name;
    return info;
}

// Disk and thread readings stay unset, so sorting by those columns compares equal rows and shows
// the order used for ties.
ProcessInfo measured(std::uint32_t pid, const char* name, double cpu, std::uint64_t memoryBytes) {
    ProcessInfo info = process(pid, name);
    info.cpuPercent = MetricValue<double>::of(cpu);
    info.workingSetBytes = MetricValue<std::uint64_t>::of(memoryBytes);
    return info;
}

// A parent of 0 stands for no parent here: the tree test uses it for the root of its chain.
ProcessInfo child(std::uint32_t pid, std::uint32_t parent, const char* name) {
    ProcessInfo info = process(pid, name);
    info.parentPid = parent;
    return info;
}

// Starts each test on the Processes page with its own window. Tests change the sort, filter or
// scroll state directly, or send input, and then call show() to get a frame that reflects it.
struct ProcessesPage : ::testing::Test {
    ProcessesPage() { f.ui.state.navigation.page = Page::Processes; }

    // Publishes the processes as the next snapshot and shows it at once.
    const DrawList& show(std::vector<ProcessInfo> processes) {
        // The numbered snapshot is copied so that its process list can be replaced. Counting up
        // gives each call a new number, which makes the page treat the content as new even when
        // the same processes are passed again.
        auto snapshot = std::make_shared<SystemSnapshot>(*testing::snapshotNumbered(++published));
        snapshot->processes = std::move(processes);
        f.snapshot = snapshot;
        return f.paint();
    }

    // Clickable rows in the order they were laid out from top to bottom, which makes this the way
    // to read the sort order. It is empty in tree view and leaves out rows that lie outside the
    // clip.
    std::vector<std::uint32_t> regionPids() const {
        std::vector<std::uint32_t> pids;
        for (const ProcessRowRegion& region : f.ui.state.processTable.processRegions) pids.push_back(region.pid);
        return pids;
    }

    // The name cells drawn, in order.
    static std::vector<std::string> nameCells(const DrawList& frame) {
        std::vector<std::string> names;
        for (const DrawCall* text : frame.ofKind(Kind::Text)) {
            // Name cells are recognised by their left edge, 186. The Name header starts at the
            // same edge, so the test on the bottom drops it, since it ends above the rows. The
            // test on the top still admits a row scrolled up to 20 out of view. Tree indentation
            // is part of the text and does not move the edge.
            if (text->rect.left == tableLeft + 6 && text->rect.top >= rowClip.top - 20 &&
                text->rect.bottom > rowClip.top) {
                names.push_back(text->utf8());
            }
        }
        return names;
    }

    UiFixture f;
    std::uint64_t published = 0;
};

TEST_F(ProcessesPage, ToggleHintAndHeaders) {
    const DrawList& frame = show({});
    const DrawCall* toggle = frame.findText("view: LIST");
    ASSERT_NE(toggle, nullptr);
    // The text sits 8 to the right of the button's own rectangle, which is checked separately
    // below because that is the area that takes clicks.
    EXPECT_EQ(toggle->rect, (RectF{188, 12, 310, 32}));
    EXPECT_EQ(toggle->slot, PaletteSlot::Accent);
    EXPECT_EQ(f.ui.state.layout.processViewToggle, (RectF{180, 10, 310, 32}));
    const DrawCall* field = frame.findText("/ to filter");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->rect, (RectF{328, 12, 558, 32}));
    EXPECT_EQ(field->slot, PaletteSlot::TextDim);
    EXPECT_EQ(f.ui.state.layout.processFilterField, (RectF{322, 10, 562, 32}));
    const DrawCall* hint = frame.findText("T: list/tree  click a column header to sort");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->rect, (RectF{706, 12, 1170, 30}));
    EXPECT_EQ(hint->style, TextStyle::Small);
    EXPECT_EQ(hint->slot, PaletteSlot::TextDim);

    // CPU carries the mark because the table starts sorted by column 2, descending.
    const char* labels[] = {"Name", "PID", "CPU % v", "Memory", "Disk R+W", "Threads"};
    // Fractions of the table width, one more than there are columns, so that column k runs from
    // edges[k] to edges[k + 1]. PID, for example, runs from 180 + 0.30 * 990 = 477 to 180 + 0.38 *
    // 990 = 556.2. The last column ends at 0.96, short of the table's right edge.
    const float edges[] = {0, 0.30f, 0.38f, 0.48f, 0.62f, 0.84f, 0.96f};
    for (std::size_t k = 0; k < 6; ++k) {
        const RectF& header = f.ui.state.layout.processColumns[k];
        EXPECT_NEAR(header.left, tableLeft + edges[k] * tableWidth, 0.01) << k;
        EXPECT_NEAR(header.right, tableLeft + edges[k + 1] * tableWidth, 0.01) << k;
        EXPECT_EQ(header.top, 40);
        EXPECT_EQ(header.bottom, 60);
        const DrawCall* label = frame.findText(labels[k]);
        ASSERT_NE(label, nullptr) << labels[k];
        // findText also accepts a text that merely contains the label, so the whole text is
        // compared to catch a stray sort mark.
        EXPECT_EQ(label->utf8(), labels[k]);
        EXPECT_EQ(label->rect.left, header.left + 6);
        EXPECT_EQ(label->rect.top, 42);
        EXPECT_EQ(label->style, TextStyle::Small);
    }
}

TEST_F(ProcessesPage, SortsByEveryColumn) {
    std::vector<ProcessInfo> processes = {measured(30, "beta", 5, 300), measured(10, "Alpha", 0, 100),
                                          measured(20, "gamma", 50, 0), measured(40, "Delta", 0.5, 200)};
    // One CPU and one memory reading are missing, for different reasons. A missing value ranks
    // below every measured one, even below 0.5, so pid 10 comes last when CPU is descending and
    // first when it is ascending.
    processes[1].cpuPercent = MetricValue<double>::missing(MetricStatus::Unavailable);
    processes[2].workingSetBytes = MetricValue<std::uint64_t>::missing(MetricStatus::PermissionDenied);
    // Names sort without regard to case: by bytes, Delta would come before beta. No process has
    // disk or thread readings, so columns 4 and 5 are all ties and fall back to memory: 300, 200,
    // 100, missing gives 30, 40, 10, 20. Ascending order reverses the ties as well, which gives
    // 20, 10, 40, 30.
    struct Case {
        int column;
        bool ascending;
        std::vector<std::uint32_t> pids;
        const char* mark;
    } cases[] = {
        {0, true, {10, 30, 40, 20}, "Name ^"},       {0, false, {20, 40, 30, 10}, "Name v"},
        {1, true, {10, 20, 30, 40}, "PID ^"},        {1, false, {40, 30, 20, 10}, "PID v"},
        {2, false, {20, 30, 40, 10}, "CPU % v"},     {2, true, {10, 40, 30, 20}, "CPU % ^"},
        {3, false, {30, 40, 10, 20}, "Memory v"},    {3, true, {20, 10, 40, 30}, "Memory ^"},
        {4, false, {30, 40, 10, 20}, "Disk R+W v"},  {5, false, {30, 40, 10, 20}, "Threads v"},
        {5, true, {20, 10, 40, 30}, "Threads ^"},
    };
    // The sort is set directly in the state, so this checks ordering and marks apart from the
    // handling of header clicks.
    for (const Case& c : cases) {
        f.ui.state.processTable.sortColumn = c.column;
        f.ui.state.processTable.sortAscending = c.ascending;
        const DrawList& frame = show(processes);
        EXPECT_EQ(regionPids(), c.pids) << c.mark;
        const DrawCall* marked = frame.findText(c.mark);
        ASSERT_NE(marked, nullptr) << c.mark;
        EXPECT_EQ(marked->utf8(), c.mark);
        EXPECT_EQ(marked->rect.left, f.ui.state.layout.processColumns[static_cast<std::size_t>(c.column)].left + 6);
    }
}

TEST_F(ProcessesPage, HeaderClicksChooseTheSortAndTreeViewHidesTheMark) {
    std::vector<ProcessInfo> processes = {measured(1, "a", 9, 100), measured(2, "b", 1, 900),
                                          measured(3, "c", 5, 500)};
    // The header rectangles exist only after a frame has been laid out, so one is painted before
    // the click position is read.
    show(processes);
    const RectF threads = f.ui.state.layout.processColumns[5];
    f.ui.Click(static_cast<int>(threads.left + 10), 50);
    const DrawList& frame = show(processes);
    // The first click on a new column sorts descending. No thread counts are set, so the order
    // comes from the memory tie-break: 900, 500, 100.
    EXPECT_EQ(regionPids(), (std::vector<std::uint32_t>{2, 3, 1}));
    EXPECT_NE(frame.findText("Threads v"), nullptr);

    // The tree has an order of its own, so no header may carry a mark; comparing the whole text
    // proves that the label stands alone.
    f.ui.KeyDown('T', false);
    const DrawList& tree = show(processes);
    EXPECT_NE(tree.findText("view: TREE"), nullptr);
    for (const char* label : {"Name", "PID", "CPU %", "Memory", "Disk R+W", "Threads"}) {
        ASSERT_NE(tree.findText(label), nullptr) << label;
        EXPECT_EQ(tree.findText(label)->utf8(), label);
    }
    EXPECT_TRUE(f.ui.state.processTable.processRegions.empty());

    // The chosen column and direction survive the trip through the tree view.
    f.ui.KeyDown('T', false);
    EXPECT_NE(show(processes).findText("Threads v"), nullptr);
}

// A wide window adds a Sockets column; the default one has no room for it.
TEST(ProcessesPageSockets, ColumnOnWideWindowsSortedByCount) {
    // Only the owning pid matters here, because the column counts connections per process.
    const auto socketOf = [](std::uint32_t pid) {
        ConnectionInfo socket;
        socket.pid = MetricValue<std::uint32_t>::of(pid);
        return socket;
    };
    // One snapshot serves three windows of different widths, so the differences in columns come
    // from the width alone.
    auto content = std::make_shared<SystemSnapshot>(*testing::snapshotNumbered(1));
    content->processes = {measured(1, "quiet", 0, 100), measured(2, "server", 0, 200), measured(3, "hidden", 0, 300)};
    content->connectionsStatus = MetricStatus::Available;
    content->connections = {socketOf(2), socketOf(2), socketOf(1)};
    // Pid 3 has no entry in connections either; this list is what separates an unknown count from
    // a count of zero.
    content->connectionsHiddenPids = {3};

    UiFixture narrow;
    narrow.ui.state.navigation.page = Page::Processes;
    narrow.snapshot = content;
    EXPECT_EQ(narrow.paint().findText("Sockets"), nullptr);
    EXPECT_EQ(narrow.ui.state.layout.processColumnCount, 6);

    UiFixture wide(1400, 760);
    wide.ui.state.navigation.page = Page::Processes;
    wide.snapshot = content;
    wide.paint();
    ASSERT_EQ(wide.ui.state.layout.processColumnCount, 7);
    const RectF sockets = wide.ui.state.layout.processColumns[6];
    // The table again ends 10 before the window's edge and is 1210 wide, so the Sockets column
    // starts at 180 + 0.92 * 1210 = 1293.2.
    const RectF table{180, 40, 1390, 728};
    EXPECT_NEAR(sockets.left, table.left + 0.92f * table.width(), 0.01);
    EXPECT_NEAR(sockets.right, table.right, 0.01);
    // The first click sorts most sockets first; one whose sockets are hidden
    // reads "--" and sorts below one without any.
    wide.ui.Click(static_cast<int>(sockets.left + 10), 50);
    const DrawList& frame = wide.paint();
    ASSERT_NE(frame.findText("Sockets v"), nullptr);
    std::vector<std::uint32_t> pids;
    for (const ProcessRowRegion& region : wide.ui.state.processTable.processRegions) pids.push_back(region.pid);
    EXPECT_EQ(pids, (std::vector<std::uint32_t>{2, 1, 3}));
    std::vector<std::string> cells;
    for (const DrawCall* text : frame.ofKind(Kind::Text)) {
        // Cells other than names start exactly at their column's left edge, while header labels
        // are set 6 further in, so this picks out one column.
        if (text->rect.left == sockets.left && text->rect.top >= 60) cells.push_back(text->utf8());
    }
    EXPECT_EQ(cells, (std::vector<std::string>{"2", "1", "--"}));

    // Wider still, the TCP column, labelled as approximate; a process whose
    // sockets are hidden reads "--", never 0.
    content->tcpTraffic = {MetricStatus::Available, {{2, 2048, 1024}}};
    UiFixture widest(1700, 760);
    widest.ui.state.navigation.page = Page::Processes;
    widest.ui.state.processTable.sortColumn = 7;
    widest.snapshot = content;
    const DrawList& tcpFrame = widest.paint();
    ASSERT_EQ(widest.ui.state.layout.processColumnCount, 8);
    ASSERT_NE(tcpFrame.findText("TCP in/out (approx.) v"), nullptr);
    const float tcpLeft = widest.ui.state.layout.processColumns[7].left;
    std::vector<std::string> rates;
    for (const DrawCall* text : tcpFrame.ofKind(Kind::Text)) {
        if (text->rect.left == tcpLeft && text->rect.top >= 60) rates.push_back(text->utf8());
    }
    EXPECT_EQ(rates, (std::vector<std::string>{"2.0 KiB/s / 1.0 KiB/s", "0 B/s / 0 B/s", "-- / --"}));
}

// Frames between display ticks (a hover, a scroll, the same snapshot shown
// again) draw the rows made for the snapshot and view; anything the rows
// come from makes them again, so they are never those of another order.
TEST_F(ProcessesPage, RowsAreMadeAgainOnlyWhenTheSnapshotOrTheViewChanges) {
    std::vector<ProcessInfo> processes = {measured(1, "a", 9, 100), measured(2, "b", 1, 900),
                                          measured(3, "c", 5, 500)};
    show(processes);
    // Held by reference, so builds() always gives the current count while frames are painted.
    const ProcessTableRows& rows = f.ui.state.processTable.rows;
    // Three ways to get a frame without changing the rows: hovering the first row, turning the
    // wheel over a list too short to scroll, and showing the same snapshot again.
    const auto idleFrames = [&] {
        f.ui.PointerMove(400, 70);
        f.ui.Paint();
        f.ui.Wheel(-120);
        f.ui.Paint();
        f.paint();
    };
    const auto clickHeader = [&](std::size_t column) {
        f.ui.Click(static_cast<int>(f.ui.state.layout.processColumns[column].left + 10), 50);
    };
    // The cases run in sequence on one window, and each starts from the state the previous one
    // left. The second header click, for example, reverses the order chosen by the first, and the
    // later filters still work on the memory order. Reordering the cases would change their
    // expected rows.
    struct Case {
        const char* change;
        std::function<void()> make;
        int builds;                       // of the rows, for the change and the idle frames after it
        std::vector<std::uint32_t> pids;  // clickable rows; none in the tree
        std::vector<std::string> names;
    } cases[] = {
        {"nothing", [] {}, 0, {1, 3, 2}, {"a", "c", "b"}},
        {"a header click", [&] { clickHeader(3); }, 1, {2, 3, 1}, {"b", "c", "a"}},
        {"the same header again", [&] { clickHeader(3); }, 1, {1, 3, 2}, {"a", "c", "b"}},
        {"a new snapshot",
         [&] {
             // Memory is ascending at this point, so raising process a from 100 to 1000 moves it
             // from first to last: 500, 900, 1000.
             processes[0].workingSetBytes = MetricValue<std::uint64_t>::of(1000);
             show(processes);
         },
         1,
         {3, 2, 1},
         {"c", "b", "a"}},
        {"a filter", [&] { f.ui.state.processTable.filter.text = u"b"; }, 1, {2}, {"b"}},
        {"another filter", [&] { f.ui.state.processTable.filter.text = u"a"; }, 1, {1}, {"a"}},
        {"no filter", [&] { f.ui.state.processTable.filter.text.clear(); }, 1, {3, 2, 1}, {"c", "b", "a"}},
        {"the tree", [&] { f.ui.KeyDown('T', false); }, 1, {}, {"a", "b", "c"}},
        {"the list", [&] { f.ui.KeyDown('T', false); }, 1, {3, 2, 1}, {"c", "b", "a"}},
    };
    for (const Case& c : cases) {
        // The count is taken before the change because make() may paint by itself, as the new
        // snapshot does. Filters are written straight into the state, so the page has to notice
        // them when it draws.
        const int before = rows.builds();
        c.make();
        f.ui.Paint();
        idleFrames();
        EXPECT_EQ(rows.builds(), before + c.builds) << c.change;
        EXPECT_EQ(regionPids(), c.pids) << c.change;
        EXPECT_EQ(nameCells(f.ui.renderer.frame()), c.names) << c.change;
    }
}

// A snapshot that was never published may still change: its rows follow it.
TEST(ProcessesPageRows, AnUnpublishedSnapshotIsSortedEveryFrame) {
    // The snapshot is given no sequence number, so an unchanged number cannot be taken as proof
    // that its contents are unchanged.
    SystemSnapshot snapshot;
    snapshot.processesStatus = MetricStatus::Available;
    snapshot.processes = {measured(1, "a", 1, 100), measured(2, "b", 2, 200)};
    ProcessTableState table;
    ScrollState scroll;
    FrameLayout layout;
    // No window lays out this frame, so the test supplies the content area that the page derives
    // its table from.
    layout.content = {170, 0, 1180, 734};
    // Each call draws into a new list but keeps the same table state, so rows left from the first
    // call would show up in the second if they were wrongly reused.
    const auto drawnPids = [&] {
        DrawList list;
        DrawProcessesPage(list, layout, snapshot, table, scroll);
        std::vector<std::uint32_t> pids;
        for (const ProcessRowRegion& region : table.processRegions) pids.push_back(region.pid);
        return pids;
    };
    EXPECT_EQ(drawnPids(), (std::vector<std::uint32_t>{2, 1}));
    // Raises pid 1 from 1 to 3 percent, above pid 2 at 2 percent, which must swap the two under
    // the default descending CPU sort.
    snapshot.processes[0].cpuPercent = MetricValue<double>::of(3);
    EXPECT_EQ(drawnPids(), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(ProcessesPage, CellTextsAndColours) {
    ProcessInfo full = measured(4242, "full.exe", 3.5, 1572864);
    full.ioReadBytes = MetricValue<std::uint64_t>::of(2048);
    full.ioWriteBytes = MetricValue<std::uint64_t>::of(3072);
    full.threadCount = MetricValue<std::uint32_t>::of(12);
    full.suspension = MetricValue<ProcessSuspension>::of(ProcessSuspension::Suspended);
    // Nothing but the write rate is known, which covers the placeholder of each column, including
    // a disk cell with only one half measured.
    ProcessInfo bare = process(7, "");
    bare.ioWriteBytes = MetricValue<std::uint64_t>::of(4096);
    // PID descending puts 4242 above 7 and fixes which row is which in the table of expected
    // cells.
    f.ui.state.processTable.sortColumn = 1;
    f.ui.state.processTable.sortAscending = false;
    const DrawList& frame = show({full, bare});

    struct Expected {
        const char* text;
        int column;
        PaletteSlot slot;
    };
    // Both CPU texts are five characters wide, the placeholder included. The two disk rates share
    // one unit: 2048 and 3072 bytes read 2/3 KiB.
    const std::vector<Expected> rows[] = {
        {{"full.exe  [Suspended]", 0, PaletteSlot::Text},
         {"4242", 1, PaletteSlot::TextDim},
         {"  3.5", 2, PaletteSlot::Text},
         {"1.5 MiB", 3, PaletteSlot::Text},
         {"2/3 KiB", 4, PaletteSlot::TextDim},
         {"12", 5, PaletteSlot::TextDim}},
        {{"<unknown>", 0, PaletteSlot::Text},
         {"7", 1, PaletteSlot::TextDim},
         {"  -- ", 2, PaletteSlot::Text},
         {"--", 3, PaletteSlot::Text},
         {"--/4 KiB", 4, PaletteSlot::TextDim},
         {"--", 5, PaletteSlot::TextDim}},
    };
    std::vector<const DrawCall*> texts;
    for (const DrawCall* text : frame.ofKind(Kind::Text)) {
        // Leaves out the side navigation on the left, the headers above the rows and the status
        // bar below them.
        if (text->rect.left >= tableLeft && text->rect.top >= rowClip.top && text->rect.top < rowClip.bottom) {
            texts.push_back(text);
        }
    }
    ASSERT_EQ(texts.size(), 12u);
    for (std::size_t row = 0; row < 2; ++row) {
        for (std::size_t k = 0; k < 6; ++k) {
            // Cells are drawn row by row and from left to right, so cell k of a row is found by
            // counting.
            const DrawCall* cell = texts[row * 6 + k];
            const Expected& expected = rows[row][k];
            EXPECT_EQ(cell->utf8(), expected.text);
            EXPECT_EQ(cell->slot, expected.slot) << expected.text;
            EXPECT_EQ(cell->style, TextStyle::Body);
            EXPECT_EQ(cell->rect.top, 60 + 20 * static_cast<float>(row));
            EXPECT_EQ(cell->rect.bottom, 80 + 20 * static_cast<float>(row));
            const RectF& header = f.ui.state.layout.processColumns[k];
            // Only the name is set in by 6; the other cells start at the column edge.
            EXPECT_EQ(cell->rect.left, k == 0 ? 186 : header.left) << expected.text;
            EXPECT_EQ(cell->rect.right, header.right) << expected.text;
        }
    }
}

TEST_F(ProcessesPage, NamesAreConvertedAndCut) {
    std::string longName(120, 'n');
    const DrawList& frame = show({process(1, "\xC3\x84rger.exe"), process(2, longName.c_str())});
    EXPECT_NE(frame.findText("\xC3\x84rger.exe"), nullptr);
    const DrawCall* cut = frame.findText("nnnn");
    ASSERT_NE(cut, nullptr);
    // 120 characters are cut to 95, so a long name cannot grow without limit.
    EXPECT_EQ(cut->text.size(), 95u);
}

TEST_F(ProcessesPage, NamesFromTheSystemCannotBreakOrReverseARow) {
    // Each line break is shown as two characters, a backslash and an n, so the name would take 400
    // characters if it were not cut.
    const std::string escapes(200, '\n');
    // The vq prefix keeps these names apart from the page's other texts. They hold a line break,
    // the right-to-left override U+202E, and the byte FF, which is never valid in UTF-8 and is
    // shown as the replacement character U+FFFD.
    const DrawList& frame = show({process(1, "vq\nInsights: 9"), process(2, "vq\xE2\x80\xAEgpj.exe"),
                                process(3, "vq bad\xFF"), process(4, escapes.c_str())});
    EXPECT_NE(frame.findText("vq\\nInsights: 9"), nullptr);
    EXPECT_NE(frame.findText("vq\\u202egpj.exe"), nullptr);
    EXPECT_NE(frame.findText("vq bad\xEF\xBF\xBD"), nullptr) << "a name that is not UTF-8 is still shown";
    const DrawCall* cut = frame.findText("\\n\\n");
    ASSERT_NE(cut, nullptr);
    // The limit of 95 would split the 48th escape, so the text stops after 47 of them, at 94
    // characters.
    EXPECT_EQ(cut->text.size(), 94u) << "whole escapes, cut where the page cuts";
    // Looks at the texts of the whole frame, not just the name cells, so a raw name drawn
    // elsewhere would fail too.
    for (const std::string& text : frame.texts()) {
        EXPECT_EQ(text.find_first_of("\n\r\t"), std::string::npos) << text;
        EXPECT_EQ(text.find("\xE2\x80\xAE"), std::string::npos) << text;
    }
}

TEST_F(ProcessesPage, TreeIndentsTwoBlanksPerLevelUpToSixteen) {
    std::vector<ProcessInfo> chain;
    std::string names[12];
    for (std::uint32_t i = 0; i < 12; ++i) {
        names[i] = "p" + std::to_string(i);
        // Each process is the child of the one before it: pid 101 has parent 100, and so on up to
        // 111, eleven levels below the root.
        chain.push_back(child(100 + i, i == 0 ? 0 : 99 + i, names[i].c_str()));
    }
    // These two name each other as parent, so neither can be reached from a root. They must still
    // be listed, once each and without indentation, and must not trap the tree walk in a loop.
    chain.push_back(child(500, 501, "loopA"));
    chain.push_back(child(501, 500, "loopB"));
    f.ui.state.processTable.treeView = true;
    const DrawList& frame = show(chain);
    // The indentation reaches 16 blanks at level 8 and stays there, so p8 to p11 line up.
    const std::vector<std::string> expected = {
        "p0", "  p1", "    p2", "      p3", "        p4", "          p5", "            p6",
        "              p7", "                p8", "                p9", "                p10",
        "                p11", "loopA", "loopB"};
    EXPECT_EQ(nameCells(frame), expected);
    EXPECT_TRUE(f.ui.state.processTable.processRegions.empty());

    // Header clicks change nothing in tree view.
    f.ui.Click(static_cast<int>(f.ui.state.layout.processColumns[0].left + 5), 50);
    // Column 2 descending is the starting sort, so the click on Name left both values alone.
    EXPECT_EQ(f.ui.state.processTable.sortColumn, 2);
    EXPECT_FALSE(f.ui.state.processTable.sortAscending);
}

TEST_F(ProcessesPage, ScrollsSixtyPixelsPerNotchAndStopsAtTheLastRow) {
    std::vector<ProcessInfo> many;
    for (std::uint32_t pid = 1; pid <= 100; ++pid) many.push_back(measured(pid, "p", 0, pid));
    f.ui.state.processTable.sortColumn = 1;
    f.ui.state.processTable.sortAscending = true;
    show(many);
    // 100 rows of 20 make 2000, less the 668 visible, which leaves 1332 to scroll.
    EXPECT_EQ(f.ui.state.scroll.maxScroll, 2000 - rowClip.height());
    f.ui.Wheel(-120);
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, 60);
    show(many);
    // Row 2 (40..60) only touches the clip: drawn, but not clickable.
    EXPECT_EQ(f.ui.state.processTable.processRegions.front().pid, 4u);
    // 40 more notches ask for 2400, well past the limit of 1332.
    for (int i = 0; i < 40; ++i) f.ui.Wheel(-120);
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, f.ui.state.scroll.maxScroll);
    const DrawList& frame = show(many);
    const ProcessRowRegion& last = f.ui.state.processTable.processRegions.back();
    EXPECT_EQ(last.pid, 100u);
    // At the limit the last row ends at 60 + 2000 - 1332 = 728, exactly on the lower edge of the
    // clip.
    EXPECT_EQ(last.rect.bottom, rowClip.bottom);
    EXPECT_EQ(last.rect.top, rowClip.bottom - 20);
    EXPECT_EQ(frame.ofKind(Kind::PushClip).front()->rect, rowClip);
    // A single wheel event worth 50 notches upwards, 3000 in all, must stop at the top and not go
    // negative.
    f.ui.Wheel(120 * 50);
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, 0);
}

TEST_F(ProcessesPage, AnOffsetBeyondTheListIsLimitedByTheNextFrame) {
    // Such an offset can remain when a long list shrinks. One row fits without scrolling, so the
    // frame has to bring the offset back to 0.
    f.ui.state.scroll.scrollOffset = 5000;
    show({process(1, "a")});
    EXPECT_EQ(f.ui.state.scroll.maxScroll, 0);
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, 0);
}

TEST_F(ProcessesPage, RowRegionsStayInsideTheListClip) {
    std::vector<ProcessInfo> many;
    for (std::uint32_t pid = 1; pid <= 60; ++pid) many.push_back(measured(pid, "p", 0, pid));
    f.ui.state.processTable.sortColumn = 1;
    f.ui.state.processTable.sortAscending = true;
    f.ui.state.scroll.scrollOffset = 10;
    show(many);
    const auto& regions = f.ui.state.processTable.processRegions;
    ASSERT_FALSE(regions.empty());
    // Scrolled by 10, the first row spans 50..70, and its region is cut to the part from 60 down.
    EXPECT_EQ(regions.front().rect, (RectF{180, 60, 1170, 70}));
    for (const ProcessRowRegion& region : regions) {
        EXPECT_GE(region.rect.top, rowClip.top);
        EXPECT_LE(region.rect.bottom, rowClip.bottom);
    }

    // Unscrolled, row 33 spans 720..740 and reaches under the status bar
    // (734..760): a click there opens nothing, a click on its visible part does.
    f.ui.state.scroll.scrollOffset = 0;
    show(many);
    f.ui.Click(400, 736);
    EXPECT_EQ(f.ui.state.detail.detailKind, DetailKind::None);
    // Row 33 is visible from 720 to 728. Pids start at 1 and are sorted ascending, so this row
    // belongs to pid 34.
    f.ui.Click(400, 725);
    EXPECT_EQ(f.ui.state.detail.detailKind, DetailKind::Process);
    EXPECT_EQ(f.ui.state.detail.detailPid, 34u);
}

}  // namespace
}  // namespace vtl
