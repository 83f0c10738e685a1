/*
 * Drives the window's input handlers directly with keys, characters, wheel deltas, pointer moves
 * and clicks, then reads the resulting state. Clicks are matched against rectangles kept in that
 * state, so a test either paints first, as HistoryFixture does, or fills the rectangles in by
 * hand. The keyboard tests feed lists of Input steps through apply(), while the wheel and chart
 * tests follow the visible time span and its centre. Table tests build a new fixture for each
 * case, so no state carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/UiFixture.h"
#include "ui/frame/KeyCodes.h"
#include "ui/text/TextUtf16.h"

namespace vtl {
namespace {

using testing::UiFixture;

// One input step: a key (with or without Ctrl) or a typed character.
struct Input {
    // Key presses and characters are separate events, as a window receives them, so a test has to
    // list both to imitate pressing a digit on the keyboard.
    enum class Kind { Key, CtrlKey, Char } kind;
    // A key code for Key and CtrlKey, one UTF-16 unit for Char. A character beyond U+FFFF
    // therefore takes two steps.
    unsigned code;
};

Input key(unsigned code) { return {Input::Kind::Key, code}; }
Input ctrl(unsigned code) { return {Input::Kind::CtrlKey, code}; }
Input typed(char16_t ch) { return {Input::Kind::Char, ch}; }

// Feeds the steps in order. Order matters because a key can decide what becomes of the character
// after it.
void apply(Ui& ui, const std::vector<Input>& inputs) {
    for (const Input& input : inputs) {
        if (input.kind == Input::Kind::Char) {
            ui.CharTyped(static_cast<char16_t>(input.code));
        } else {
            ui.KeyDown(input.code, input.kind == Input::Kind::CtrlKey);
        }
    }
}

// The search text starts empty and outlives a change of page, which is why Escape and Ctrl+1 leave
// "q" and "x" in it. A plain 9 that opens Search swallows the one character that follows; Ctrl+9
// swallows nothing, so the "s" typed next is kept.
TEST(UiKeyboard, PagesAndSearchText) {
    struct Case {
        const char* name;
        Page startPage;
        std::vector<Input> inputs;
        Page page;
        std::u16string searchText;
    } cases[] = {
        {"9 opens Search and its character is dropped", Page::Processes, {key('9'), typed(u'9'), typed(u'a')},
         Page::Search, u"a"},
        {"Ctrl+9 drops nothing typed next", Page::Processes, {ctrl('9'), typed(u's')}, Page::Search, u"s"},
        {"digits typed on Search are text", Page::Search,
         {key('1'), typed(u'1'), key('2'), typed(u'2'), key('9'), typed(u'9')}, Page::Search, u"129"},
        {"Ctrl+1 still navigates from Search", Page::Search, {typed(u'x'), ctrl('1')}, Page::Summary, u"x"},
        {"Ctrl+F opens Search", Page::System, {ctrl(keys::F)}, Page::Search, u""},
        {"Escape on Search returns to Summary", Page::Search, {typed(u'q'), key(keys::Escape)}, Page::Summary, u"q"},
        {"Backspace removes the last character", Page::Search,
         {typed(u'a'), typed(u'b'), key(keys::Backspace)}, Page::Search, u"a"},
        {"Backspace on an empty box", Page::Search, {key(keys::Backspace)}, Page::Search, u""},
        {"Backspace removes a whole surrogate pair", Page::Search,
         {typed(u'a'), typed(0xD83D), typed(0xDE00), key(keys::Backspace)}, Page::Search, u"a"},
        {"control characters and DEL are dropped", Page::Search, {typed(8), typed(13), typed(127), typed(u'z')},
         Page::Search, u"z"},
        {"non-ASCII letters are kept", Page::Search, {typed(u'\u00E9'), typed(u'\u65E5')}, Page::Search,
         u"\u00E9\u65E5"},
        {"text typed off Search is dropped", Page::Summary, {typed(u'a')}, Page::Summary, u""},
        {"numpad and F5 do nothing", Page::Users, {key(0x61), key(0x74)}, Page::Users, u""},
        {"digit 5 opens Startup", Page::Summary, {key('5')}, Page::Startup, u""},
    };
    for (const auto& c : cases) {
        UiFixture f;
        f.ui.state.navigation.page = c.startPage;
        apply(f.ui, c.inputs);
        EXPECT_EQ(f.ui.state.navigation.page, c.page) << c.name;
        EXPECT_EQ(f.ui.state.search.searchText, c.searchText) << c.name;
    }
}

// Both are open at once here, and each Escape closes just one of them, the panel first.
TEST(UiKeyboard, EscapeClosesThePanelBeforeTheConfirmation) {
    UiFixture f;
    f.ui.OpenProcessDetail(42);
    f.ui.state.detail.detailMessage = u"done";
    f.ui.AskConfirmation(u"Terminate process 42? The process will be killed.", [] {});
    f.ui.KeyDown(keys::Escape, false);
    EXPECT_EQ(f.ui.state.detail.detailKind, DetailKind::None);
    // The message goes with the panel, so "done" cannot turn up in the next panel opened.
    EXPECT_TRUE(f.ui.state.detail.detailMessage.empty());
    EXPECT_TRUE(f.ui.state.confirmation.confirmPending);
    f.ui.KeyDown(keys::Escape, false);
    EXPECT_FALSE(f.ui.state.confirmation.confirmPending);
    // The stored action is emptied as well, so nothing it captured is kept after the question is
    // dismissed.
    EXPECT_FALSE(f.ui.state.confirmation.confirmAction);
}

TEST(UiKeyboard, TypingIsIgnoredWhileAPanelOrConfirmationIsOpen) {
    UiFixture f;
    f.ui.state.navigation.page = Page::Search;
    f.ui.OpenServiceDetail("Spooler");
    f.ui.CharTyped(u'a');
    // Closes the panel by hand so that the second character is held back by the confirmation
    // alone.
    f.ui.state.detail.detailKind = DetailKind::None;
    f.ui.AskConfirmation(u"?", [] {});
    f.ui.CharTyped(u'b');
    EXPECT_EQ(f.ui.state.search.searchText, u"");
}

// The fourth press wraps round to GreenPhosphor, and every press saves the theme it has just set.
TEST(UiKeyboard, CtrlTCyclesTheThemeAndSavesIt) {
    UiFixture f;
    const Theme expected[] = {Theme::Amber, Theme::White, Theme::Blue, Theme::GreenPhosphor};
    for (Theme theme : expected) {
        f.ui.KeyDown(keys::T, true);
        EXPECT_EQ(f.ui.renderer.theme(), theme);
        EXPECT_EQ(f.lastSavedTheme, theme);
    }
    EXPECT_EQ(f.themeSaves, 4);
    f.ui.KeyDown(keys::T, true);
    // The fifth press is back at Amber. A frame has to be painted before its palette can be read,
    // and the background shows that the theme reaches the drawing.
    EXPECT_EQ(f.paint().lastPalette()[PaletteSlot::Background], colorFromRgb(0x140D05));
}

TEST(UiKeyboard, TTogglesTheTreeOnlyOnProcesses) {
    UiFixture f;
    // The first press comes on the page a new window starts with, where the key must leave the
    // tree setting alone.
    f.ui.KeyDown(keys::T, false);
    EXPECT_FALSE(f.ui.state.processTable.treeView);
    f.ui.state.navigation.page = Page::Processes;
    f.ui.KeyDown(keys::T, false);
    EXPECT_TRUE(f.ui.state.processTable.treeView);
}

// The Performance page of the default window: the history panel spans
// 368..1172 x 488..726 and its plot 424..1160 x 522..702.
struct HistoryFixture : UiFixture {
    // The paint fills in the layout, including the plot's rectangle. Without it pointAtPlot() and
    // the range button clicks would have no positions to work with.
    HistoryFixture() {
        ui.state.navigation.page = Page::Performance;
        snapshot = testing::snapshotNumbered(1);
        paint();
    }
    // fraction runs from 0 at the plot's left edge to 1 at its right; 0.5 gives 424 + 736 x 0.5 =
    // 792. The fixed y of 600 lies inside the plot's 522..702.
    void pointAtPlot(float fraction) {
        const RectF& plot = ui.state.layout.historyPlot;
        ui.PointerMove(static_cast<int>(plot.left + plot.width() * fraction), 600);
    }
};

TEST(UiWheel, ZoomOutByOneFifthPerNotchUpToSevenDays) {
    HistoryFixture f;
    f.pointAtPlot(0.5f);
    f.ui.state.historyView.historySpanMs = 60'000;
    for (int notch = 0; notch < 10; ++notch) f.ui.Wheel(-120);
    // The span is cut to whole milliseconds after each notch: 124,416 becomes 149,299, not
    // 149,299.2. Ten notches end at 371,499, where multiplying once by 1.2^10 would give 371,504.
    EXPECT_EQ(f.ui.state.historyView.historySpanMs, 371'499);
    // Zooming out around the middle of the plot takes the chart out of live mode.
    EXPECT_FALSE(f.ui.state.historyView.historyLive);
    for (int notch = 0; notch < 60; ++notch) f.ui.Wheel(-120);
    // Seven days in milliseconds. About 41 of the 60 notches reach it and the rest change nothing.
    EXPECT_EQ(f.ui.state.historyView.historySpanMs, 604'800'000);
    // Some 51 notches lead from seven days back to one minute, so the remainder test the lower
    // limit.
    for (int notch = 0; notch < 200; ++notch) f.ui.Wheel(120);
    EXPECT_EQ(f.ui.state.historyView.historySpanMs, 60'000);
    // Over the chart the wheel belongs to the zoom, so the page itself has not moved.
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, 0);
}

// The zoom factor is 1.2 to the power delta / 120, so small steps add up to the same zoom as whole
// notches: 600,000 / 1.2 = 500,000 and 600,000 / 1.44 = 416,666.
TEST(UiWheel, SmallDeltasZoomInProportion) {
    const struct {
        int delta;
        int times;
        std::int64_t spanMs;  // from ten minutes
    } cases[] = {
        {10, 12, 500'000},   // twelve touchpad steps make one notch in
        {-10, 12, 720'000},  // and one notch out
        {60, 1, 547'722},    // half a notch: the square root of 1.2
        {240, 1, 416'666},   // two notches at once
        {0, 5, 600'000},     // no movement, no zoom
    };
    for (const auto& c : cases) {
        HistoryFixture f;
        f.pointAtPlot(0.5f);
        for (int i = 0; i < c.times; ++i) f.ui.Wheel(c.delta);
        // Cutting to whole milliseconds can lose a little at each of the twelve steps, hence the
        // tolerance.
        EXPECT_NEAR(static_cast<double>(f.ui.state.historyView.historySpanMs), static_cast<double>(c.spanMs), 12.0)
            << c.delta << " x " << c.times;
    }
}

TEST(UiWheel, ZoomKeepsTheMomentUnderThePointer) {
    HistoryFixture f;
    const RectF plot = f.ui.state.layout.historyPlot;
    f.ui.PointerMove(static_cast<int>(plot.left), 600);  // the left edge: the window's start
    // The live window ends now and spans ten minutes, so its left edge is 600,000 ms ago. Dividing
    // by 10,000 turns the clock's ticks into milliseconds.
    const std::int64_t startMs = f.wallTicks / 10'000 - 600'000;
    f.ui.Wheel(120);
    EXPECT_EQ(f.ui.state.historyView.historySpanMs, 500'000);
    const std::int64_t centreMs = f.ui.state.historyView.historyCentre / 10'000;
    // Half the new span before the new centre is the window's start. It has not moved although the
    // span shrank, so the centre went from 300,000 to 350,000 ms ago.
    EXPECT_EQ(centreMs - 250'000, startMs);
}

TEST(UiWheel, ArrowsZoomOverThePanelAndScrollOnceThePointerLeaves) {
    HistoryFixture f;
    f.pointAtPlot(0.5f);
    f.ui.KeyDown(keys::Up, false);
    EXPECT_EQ(f.ui.state.historyView.historySpanMs, 500'000);
    f.ui.PointerLeave();
    // Set by hand to give the page room to scroll; with a limit of 0 the offset would stay at 0.
    f.ui.state.scroll.maxScroll = 500;
    f.ui.KeyDown(keys::Down, false);
    EXPECT_EQ(f.ui.state.historyView.historySpanMs, 500'000);
    // One press of the arrow scrolls 60, as far as one notch of the wheel.
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, 60);
}

// A notch of 120 scrolls 60, so a delta of -40 gives 20. With a limit of 100, two notches reach 60
// and then stop at 100 instead of 120.
TEST(UiWheel, ScrollingIsClampedToThePage) {
    struct Case {
        float maxScroll;
        std::vector<int> deltas;
        float offset;
    } cases[] = {
        {700, {-120, -120}, 120},
        {700, {120}, 0},           // above the top
        {0, {-120, -120}, 0},      // content fits
        {100, {-120, -120}, 100},  // below the bottom
        {700, {-40}, 20},          // a touchpad's third of a notch
    };
    for (const auto& c : cases) {
        UiFixture f;
        f.ui.state.navigation.page = Page::Services;
        // No frame is painted in this test, as painting works out the limit anew from the page's
        // content.
        f.ui.state.scroll.maxScroll = c.maxScroll;
        for (int delta : c.deltas) f.ui.Wheel(delta);
        EXPECT_FLOAT_EQ(f.ui.state.scroll.scrollOffset, c.offset) << c.maxScroll;
    }
}

TEST(UiClick, TabsRangesAndSubViews) {
    HistoryFixture f;
    f.ui.state.scroll.scrollOffset = 40;
    // A reference to the layout of the fixture's first paint. Nothing is painted between the
    // clicks, so they are matched against that frame.
    const FrameLayout& layout = f.ui.state.layout;
    f.ui.Click(200, 6 + 74 * 4 + 30);  // sub-view button 4
    EXPECT_EQ(f.ui.state.navigation.perfView, PerfView::Disk);
    f.ui.state.historyView.historyLive = false;
    // Clicks the button's top left corner, which has to count as inside it.
    f.ui.Click(static_cast<int>(layout.historyRangeButtons[2].left), static_cast<int>(layout.historyRangeButtons[2].top));
    // Six hours in milliseconds. Choosing a range also puts a paused chart back to live.
    EXPECT_EQ(f.ui.state.historyView.historySpanMs, 21'600'000);
    EXPECT_TRUE(f.ui.state.historyView.historyLive);
    f.ui.Click(8, 10 + 30 * 6);  // tab 6, edge included
    EXPECT_EQ(f.ui.state.navigation.page, Page::Insights);
    // The offset of 40 set at the start must not carry over to the new page.
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, 0);
}

TEST(UiClick, DraggingAPausedChartStartsWhereItIs) {
    HistoryFixture f;
    f.ui.state.historyView.historyLive = false;
    f.ui.state.historyView.historyCentre = 16'000'000'000'000'000;
    f.ui.Click(800, 600);
    EXPECT_TRUE(f.ui.state.historyView.dragging);
    // Pressing the button starts a drag but must not move the chart, not even to the place
    // clicked.
    EXPECT_EQ(f.ui.state.historyView.historyCentre, 16'000'000'000'000'000);
    f.ui.PointerMove(800 - 368, 600);  // half the plot's 736 pixels to the left
    // 368 of the plot's 736 pixels are half of the ten minute span: 300,000 ms, or 3,000,000,000
    // ticks. Dragging to the left brings later times into view.
    EXPECT_EQ(f.ui.state.historyView.historyCentre, 16'000'000'000'000'000 + 300'000LL * 10'000);
    f.ui.ButtonUp(432, 600);
    // With the button up, moving the pointer must no longer shift the chart.
    f.ui.PointerMove(500, 600);
    EXPECT_EQ(f.ui.state.historyView.historyCentre, 16'000'000'000'000'000 + 300'000LL * 10'000);
}

TEST(UiClick, ConfirmationIsModal) {
    UiFixture f;
    int runs = 0;
    f.ui.AskConfirmation(u"Service 'Spooler': Stop?", [&runs] { ++runs; });
    // No frame is painted here, so the buttons get their places by hand.
    f.ui.state.confirmation.confirmButton = {410, 355, 530, 387};
    f.ui.state.confirmation.cancelButton = {650, 355, 770, 387};
    f.ui.Click(20, 10 + 30 * 3);  // a tab
    EXPECT_EQ(f.ui.state.navigation.page, Page::Summary);
    EXPECT_TRUE(f.ui.state.confirmation.confirmPending);
    f.ui.Click(700, 370);  // Cancel
    EXPECT_FALSE(f.ui.state.confirmation.confirmPending);
    EXPECT_EQ(runs, 0);
    f.ui.AskConfirmation(u"again", [&runs] { ++runs; });
    f.ui.Click(410, 355);  // Confirm, corner included
    // The first click closed the question, so the same spot clicked again must not run the action
    // twice.
    f.ui.Click(410, 355);
    EXPECT_EQ(runs, 1);
}

TEST(UiClick, RegionsOfTheLastFrameOpenWhatTheyShow) {
    UiFixture f;
    f.ui.state.navigation.page = Page::Search;
    // Rows 20 high, as a painted result list would leave them. The first string is what a click
    // acts on: a service name, a process id as text, or the id of the process that owns a socket,
    // empty if unknown.
    f.ui.state.search.searchRegions = {{{200, 100, 900, 120}, {SearchHitKind::ServiceHit, "Spooler", "Spooler"}},
                                       {{200, 120, 900, 140}, {SearchHitKind::ProcessHit, "4242", "tool.exe"}},
                                       {{200, 140, 900, 160}, {SearchHitKind::InterfaceHit, "eth0", "eth0"}},
                                       {{200, 160, 900, 180}, {SearchHitKind::ConnectionHit, "8080", "socket"}},
                                       {{200, 180, 900, 200}, {SearchHitKind::ConnectionHit, "", "socket"}}};
    f.ui.Click(300, 110);
    EXPECT_EQ(f.ui.state.navigation.page, Page::Services);
    EXPECT_EQ(f.ui.state.detail.detailKind, DetailKind::Service);
    EXPECT_EQ(f.ui.state.detail.detailService, "Spooler");

    // A fresh window on the Search page with the same rows, clicked at y.
    const auto clickedAt = [&](UiFixture& fresh, int y) -> UiState& {
        fresh.ui.state.navigation.page = Page::Search;
        // Takes the rows from f, which still has them after its own click. A new window is needed
        // for each row because a click leaves the Search page.
        fresh.ui.state.search.searchRegions = f.ui.state.search.searchRegions;
        fresh.ui.Click(300, y);
        // The result refers to state inside the fixture passed in, so each caller keeps its
        // fixture in a named variable.
        return fresh.ui.state;
    };
    UiFixture g;
    const UiState& process = clickedAt(g, 130);
    EXPECT_EQ(process.navigation.page, Page::Processes);
    EXPECT_EQ(process.detail.detailPid, 4242u);

    UiFixture h;
    const UiState& link = clickedAt(h, 150);
    EXPECT_EQ(link.navigation.page, Page::Performance);
    EXPECT_EQ(link.navigation.perfView, PerfView::Network);

    // A socket opens the panel of the process holding it; one whose owner
    // is not known opens nothing.
    UiFixture socket;
    const UiState& held = clickedAt(socket, 170);
    EXPECT_EQ(held.navigation.page, Page::Processes);
    EXPECT_EQ(held.detail.detailKind, DetailKind::Process);
    EXPECT_EQ(held.detail.detailPid, 8080u);
    UiFixture unowned;
    const UiState& nobody = clickedAt(unowned, 190);
    EXPECT_EQ(nobody.navigation.page, Page::Search);
    EXPECT_EQ(nobody.detail.detailKind, DetailKind::None);
}

TEST(UiClick, ProcessHeadersSortAndTheTreeIgnoresThem) {
    UiFixture f;
    f.ui.state.navigation.page = Page::Processes;
    for (std::size_t k = 0; k < 6; ++k) {
        // Columns 90 wide with gaps of 10: column 0 is 200..290, column 1 is 300..390 and column 3
        // is 500..590, so x = 205, 305 and 505 fall inside them.
        const float left = 200.0f + 100.0f * static_cast<float>(k);
        f.ui.state.layout.processColumns[k] = {left, 40, left + 90, 60};
    }
    f.ui.Click(205, 50);  // Name
    EXPECT_EQ(f.ui.state.processTable.sortColumn, 0);
    EXPECT_TRUE(f.ui.state.processTable.sortAscending);
    // A second click on the same header turns the order round instead of choosing the column anew.
    f.ui.Click(205, 50);
    EXPECT_FALSE(f.ui.state.processTable.sortAscending);
    f.ui.Click(505, 50);  // column 3 first sorts descending
    EXPECT_EQ(f.ui.state.processTable.sortColumn, 3);
    EXPECT_FALSE(f.ui.state.processTable.sortAscending);
    f.ui.state.processTable.treeView = true;
    // Column 1 would become the sort column in the flat list; with the tree shown, column 3 stays.
    f.ui.Click(305, 50);
    EXPECT_EQ(f.ui.state.processTable.sortColumn, 3);
}

TEST(UiNavigation, DomainsOfInsightLinks) {
    struct Case {
        const char* word;
        Page page;
        PerfView view;
    } cases[] = {
        {"cpu", Page::Performance, PerfView::Cpu},        {"memory", Page::Performance, PerfView::Memory},
        {"gpu", Page::Performance, PerfView::Gpu},        {"disk", Page::Performance, PerfView::Disk},
        {"network", Page::Performance, PerfView::Network}, {"power", Page::Performance, PerfView::Power},
        {"thermal", Page::Performance, PerfView::Thermals}, {"process", Page::Processes, PerfView::Npu},
        {"CPU", Page::Users, PerfView::Npu},               {"", Page::Users, PerfView::Npu},
    };
    for (const auto& c : cases) {
        UiFixture f;
        // Users and Npu are not the target of a word in the table, so a value left alone can be
        // told from one that was set. "process" changes the page and leaves the view; "CPU" and
        // the empty word change neither, as the match is case-sensitive.
        f.ui.state.navigation.page = Page::Users;
        f.ui.state.navigation.perfView = PerfView::Npu;
        f.ui.NavigateToDomain(c.word);
        EXPECT_EQ(f.ui.state.navigation.page, c.page) << c.word;
        EXPECT_EQ(f.ui.state.navigation.perfView, c.view) << c.word;
    }
}

}  // namespace
}  // namespace vtl
