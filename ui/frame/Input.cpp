/*
 * Turns keys, typed characters, pointer moves, wheel notches and clicks into changes of the shared
 * `state`, and sets `frameWanted_` so that the next `Update` paints the result. Input goes to
 * whatever is in front first: a pending confirmation or an open detail panel takes clicks before
 * the tabs and the page do, and keys pass the text fields before they act as shortcuts. A click
 * passes from `Click` to `ClickPage` and, for a search result, on to `OpenSearchHit`. Hit tests
 * use the rectangles recorded while drawing, so they match the frame last built.
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include "ui/frame/KeyCodes.h"
#include "ui/frame/Ui.h"
#include "ui/pages/search/SearchPage.h"
#include "ui/text/TextCut.h"

namespace vtl {

namespace {

// Moments on the history chart (`historyCentre`, `liveEndTicks_`) are in ticks of 100 ns while
// spans are in milliseconds, so one must be converted before the two are added.
constexpr std::int64_t ticksPerMs = 10'000;
// The wheel zooms between one minute and seven days.
constexpr std::int64_t shortestSpanMs = 60'000;
constexpr std::int64_t longestSpanMs = 604'800'000;
// 10 minutes, 1 hour, 6 hours and 24 hours, in the order of the range buttons: the index of the
// button hit picks the span.
constexpr std::int64_t rangeSpansMs[4] = {600'000, 3'600'000, 21'600'000, 86'400'000};
// Summary card k opens this Performance sub-view.
constexpr PerfView cardViews[8] = {PerfView::Cpu,     PerfView::Memory, PerfView::Gpu,      PerfView::Disk,
                                   PerfView::Network, PerfView::Power,  PerfView::Thermals, PerfView::Npu};

bool isDigitKey(unsigned key) { return key >= keys::Digit1 && key <= keys::Digit9; }

// Index of the first rectangle holding the point, or -1. `count` may be smaller than the array,
// which keeps entries beyond those in use from being hit, and a count larger than the array stops
// at its end.
template <typename Rects>
int hitIndex(const Rects& rects, std::size_t count, float x, float y) {
    for (std::size_t i = 0; i < count && i < rects.size(); ++i) {
        if (rects[i].contains(x, y)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// A key nothing else takes. Space and Pause pause the display, as F5 takes a
// tick, on every page; a text field that has the keyboard keeps Space.
bool Ui::DisplayKey(unsigned key) {
    if (key == keys::F5) {
        Refresh();
        return true;
    }
    // Pause types no character, so it works even while a text field has the keyboard; only Space
    // has to be held back.
    const bool typing = FilterHasKeyboard() || state.navigation.page == Page::Search;
    if (key == keys::Pause || (key == keys::Space && !typing)) {
        TogglePause();
        return true;
    }
    return false;
}

// Ctrl+C: the open panel's text, or else the selected row of the list shown.
void Ui::CopySelection() {
    // An open panel takes the copy even when it has no text yet, so the row selected behind it is
    // never copied by mistake.
    if (state.detail.detailKind != DetailKind::None) {
        if (state.detail.panelText.empty()) return;
        const bool copied = platform.copyText && platform.copyText(state.detail.panelText);
        state.detail.detailMessage = copied ? u"Copied the panel's text" : u"Could not copy to the clipboard";
        return;
    }
    std::u16string row;
    switch (const Page page = state.navigation.page) {
    case Page::Processes: row = SelectedProcessRowText(state.processTable); break;
    case Page::Services:
    case Page::Startup:
    case Page::Users:
        // `shown_` is null until the first snapshot is taken, and there are no rows to copy from
        // before that.
        if (shown_) row = SelectedListRowText(*shown_, page, state.lists);
        break;
    case Page::Search: row = SelectedSearchHitText(state.search); break;
    default: break;
    }
    if (!row.empty() && platform.copyText) platform.copyText(row);
}

// The order of the tests decides who gets a key: display keys, then Ctrl shortcuts, then the
// filter field, then the search box, and last the plain shortcuts. Moving the plain shortcuts up
// would make digits switch pages while the user types them.
void Ui::KeyDown(unsigned key, bool ctrl) {
    frameWanted_ = true;
    if (!ctrl && DisplayKey(key)) return;
    if (ctrl && key == keys::T) {
        // Steps through the four themes and wraps round: theme 3 gives (3 + 1) % 4 = 0.
        renderer.ApplyTheme(static_cast<Theme>((static_cast<int>(renderer.theme()) + 1) % 4));
        renderer.notifyThemeChanged();
        return;
    }
    if (ctrl && key == keys::C) {
        CopySelection();
        return;
    }
    if (ctrl && key == keys::S) {
        if (state.navigation.page == Page::Performance) ExportHistory();
        return;
    }
    if (ctrl && key == keys::F) {
        SwitchPage(Page::Search);
        return;
    }
    if (FilterHasKeyboard() && !ctrl) {
        FilterKeyDown(key);
        return;
    }
    // The search box needs no focus flag: on its page, plain keys end here and the letters
    // themselves arrive through `CharTyped`.
    if (state.navigation.page == Page::Search && !ctrl) {
        if (key == keys::Escape) {
            state.navigation.page = Page::Summary;
        } else if (key == keys::Backspace) {
            dropLastCharacter(state.search.searchText);
        }
        return;
    }
    if (isDigitKey(key)) {
        // The 9 key also types a '9' that must not land in the search box it
        // opens; Ctrl+9 types nothing, so there is nothing to drop.
        state.navigation.swallowNextChar = key == keys::Digit9 && state.navigation.page != Page::Search && !ctrl;
        // The digits follow the order of `Page`: the 3 key gives 0x33 - 0x31 = 2, the third page.
        // The character a digit types is harmless on other pages, because an unfocused filter
        // ignores everything but "/".
        SwitchPage(static_cast<Page>(key - keys::Digit1));
        return;
    }
    switch (key) {
    case keys::Escape:
        if (state.detail.detailKind != DetailKind::None) {
            CloseDetail();
        } else if (state.confirmation.confirmPending) {
            state.confirmation.confirmPending = false;
            state.confirmation.confirmAction = nullptr;
        }
        break;
    case keys::Home: state.historyView.historyLive = true; break;
    case keys::Up: Wheel(120); break;
    case keys::Down: Wheel(-120); break;
    case keys::T:
        if (state.navigation.page == Page::Processes) state.processTable.treeView = !state.processTable.treeView;
        break;
    default: break;
    }
}

void Ui::CharTyped(char16_t ch) {
    frameWanted_ = true;
    // Tested before anything else, so the flag is used up by the very next character and cannot
    // swallow a later one.
    if (state.navigation.swallowNextChar) {
        state.navigation.swallowNextChar = false;
        return;
    }
    if (state.confirmation.confirmPending || state.detail.detailKind != DetailKind::None) return;
    // Backspace, Enter and Escape also arrive as control characters; they were handled as keys and
    // must not end up in the text.
    if (ch < 32 || ch == 127) return;
    if (state.navigation.page == Page::Search) {
        state.search.searchText += ch;
    } else if (state.navigation.page == Page::Processes) {
        FilterCharTyped(ch);
    }
}

void Ui::PointerMove(int x, int y) {
    frameWanted_ = true;
    PointerState& pointer = state.pointer;
    HistoryViewState& historyView = state.historyView;
    pointer.pointerKnown = true;
    pointer.pointerX = static_cast<float>(x);
    pointer.pointerY = static_cast<float>(y);
    const RectF& plot = state.layout.historyPlot;
    // Outside the plot `dragLastX` stays as it was, so a drag that comes back in moves the chart
    // by the whole distance at once.
    if (!historyView.dragging || !plot.contains(pointer.pointerX, pointer.pointerY)) return;
    int dx = historyView.dragLastX - x;
    historyView.dragLastX = x;
    // Dragging right shows earlier times. With a plot 500 pixels wide and a span of 600,000 ms, 50
    // pixels to the right give dx = -50 and a shift of -60,000 ms, one minute back. The width is
    // held to at least 1 so that an empty plot does not divide by zero.
    double shiftMs =
        static_cast<double>(dx) / std::max(plot.width(), 1.0f) * static_cast<double>(historyView.historySpanMs);
    std::int64_t centreMs = historyView.historyCentre / ticksPerMs + static_cast<std::int64_t>(shiftMs);
    historyView.historyCentre = centreMs * ticksPerMs;
    // While live, `DrawFrame` sets the centre again on each frame and would undo the drag.
    historyView.historyLive = false;
}

void Ui::PointerLeave() {
    frameWanted_ = true;
    // With the position unknown, the wheel skips the panel and chart tests and scrolls the page
    // list until the pointer moves again.
    state.pointer.pointerKnown = false;
}

void Ui::ButtonUp(int, int) {
    frameWanted_ = true;
    state.historyView.dragging = false;
}

// The Up and Down keys come here too, as one notch of 120, so they also zoom or scroll the panel's
// list when the pointer is over it. One notch scrolls by 3 * 20 = 60.
void Ui::Wheel(int delta) {
    frameWanted_ = true;
    const FrameLayout& layout = state.layout;
    const PointerState& pointer = state.pointer;
    if (state.detail.detailKind != DetailKind::None && pointer.pointerKnown &&
        state.detail.detailList.contains(pointer.pointerX, pointer.pointerY)) {
        // Held inside its range when the panel draws.
        state.detail.detailListScroll.scrollOffset -= static_cast<float>(delta) / 120.0f * 3 * 20;
        return;
    }
    if (state.navigation.page == Page::Performance && pointer.pointerKnown &&
        layout.historyPanel.contains(pointer.pointerX, pointer.pointerY)) {
        HistoryViewState& historyView = state.historyView;
        const RectF& plot = layout.historyPlot;
        // How far across the plot the pointer is, from 0 at the left edge to 1 at the right; a
        // pointer in the panel but beside the plot counts as at the nearer edge.
        double f = std::clamp((pointer.pointerX - plot.left) / std::max(plot.width(), 1.0f), 0.0f, 1.0f);
        std::int64_t span = historyView.historySpanMs;
        // A live chart ends at the newest data; one that is held ends half a span after its
        // centre.
        std::int64_t end =
            historyView.historyLive ? liveEndTicks_ : historyView.historyCentre + span / 2 * ticksPerMs;
        // A factor of 1.2 per 120-unit notch, in proportion: a precision
        // touchpad's many small deltas add up to the same zoom as the notches.
        const double factor = std::pow(1.2, -static_cast<double>(delta) / 120.0);
        auto newSpan = static_cast<std::int64_t>(static_cast<double>(span) * factor);
        // Clamped before the centre is worked out, so at either limit the span stays put and the
        // chart does not slide.
        newSpan = std::clamp(newSpan, shortestSpanMs, longestSpanMs);
        // The moment under the pointer stays under the pointer.
        double centreMs = static_cast<double>((end - span * ticksPerMs) / ticksPerMs) + static_cast<double>(span) * f -
                          (f - 0.5) * static_cast<double>(newSpan);
        // Example: span 600,000 ms, one notch up, pointer at f = 0.25. The new span is 500,000 ms
        // and the centre lies 150,000 + 0.25 * 500,000 = 275,000 ms after the old start. The new
        // start is then 25,000 ms later, and a quarter of the new span on from it is again 150,000
        // ms.
        historyView.historySpanMs = newSpan;
        historyView.historyLive = false;
        historyView.historyCentre = static_cast<std::int64_t>(centreMs) * ticksPerMs;
        return;
    }
    ScrollState& scroll = state.scroll;
    scroll.scrollOffset -= static_cast<float>(delta) / 120.0f * 3 * 20;
    // A list that fits has nothing to scroll, so a limit of zero or less holds the offset at 0.
    float limit = scroll.maxScroll > 0 ? scroll.maxScroll : 0;
    if (scroll.scrollOffset > limit) {
        scroll.scrollOffset = limit;
    } else if (scroll.scrollOffset < 0) {
        scroll.scrollOffset = 0;
    }
}

void Ui::Click(int xPixel, int yPixel) {
    frameWanted_ = true;
    const auto x = static_cast<float>(xPixel);
    const auto y = static_cast<float>(yPixel);
    // A question takes the whole window: a click beside both buttons is dropped and the question
    // stays open.
    if (state.confirmation.confirmPending) {
        if (state.confirmation.confirmButton.contains(x, y)) {
            state.confirmation.confirmPending = false;
            // Moved out and cleared before it runs, so an action that asks a further question does
            // not have its new action wiped afterwards.
            auto action = std::move(state.confirmation.confirmAction);
            state.confirmation.confirmAction = nullptr;
            if (action) action();
        } else if (state.confirmation.cancelButton.contains(x, y)) {
            state.confirmation.confirmPending = false;
            state.confirmation.confirmAction = nullptr;
        }
        return;
    }
    if (state.detail.detailKind != DetailKind::None) {
        if (state.detail.detailClose.contains(x, y)) {
            CloseDetail();
            return;
        }
        for (int i = 0; i < state.detail.detailButtonCount; ++i) {
            const DetailButton& button = state.detail.detailButtons[static_cast<std::size_t>(i)];
            if (button.rect.contains(x, y)) return PerformDetailAction(i);
        }
        return;
    }
    // Worked out afresh for the current page, as the tabs have places that do not depend on what
    // was drawn. A tab's index is its `Page` value.
    FrameLayout layout = renderer.ComputeLayout(state.navigation.page);
    if (int tab = hitIndex(layout.tabs, layout.tabs.size(), x, y); tab >= 0) {
        SwitchPage(static_cast<Page>(tab));
        state.scroll.scrollOffset = 0;
        return;
    }
    ClickPage(layout, x, y);
}

// `fixed` holds the places the layout alone decides; `drawn` is the layout of the last frame,
// whose rectangles for cards, columns and the open button are filled in by drawing.
void Ui::ClickPage(const FrameLayout& fixed, float x, float y) {
    const FrameLayout& drawn = state.layout;
    switch (state.navigation.page) {
    case Page::Performance: {
        if (int k = hitIndex(fixed.perfButtons, fixed.perfButtons.size(), x, y); k >= 0) {
            state.navigation.perfView = static_cast<PerfView>(k);
        } else if (fixed.historyExportButton.contains(x, y)) {
            ExportHistory();
        } else if (drawn.exportOpenButton.contains(x, y)) {
            OpenExportLocation();
        } else if (int j = hitIndex(fixed.historyRangeButtons, fixed.historyRangeButtons.size(), x, y); j >= 0) {
            state.historyView.historySpanMs = rangeSpansMs[j];
            // Back to live, so the chosen span ends at the newest data even if the chart had been
            // dragged away.
            state.historyView.historyLive = true;
        } else if (fixed.historyPlot.contains(x, y)) {
            // A paused chart stays where it is; the drag moves it from there.
            state.historyView.dragging = true;
            state.historyView.dragLastX = static_cast<int>(x);
        }
        break;
    }
    case Page::Summary:
        if (int k = hitIndex(drawn.summaryCards, static_cast<std::size_t>(drawn.summaryCardCount), x, y); k >= 0) {
            state.navigation.perfView = cardViews[k];
            state.navigation.page = Page::Performance;
        }
        break;
    case Page::Processes:
        // A click on the field gives it the keyboard; any other click takes
        // the keyboard back and does what it does.
        state.processTable.filter.focused = drawn.processFilterField.contains(x, y);
        if (drawn.processViewToggle.contains(x, y)) {
            state.processTable.treeView = !state.processTable.treeView;
        } else if (int k = hitIndex(drawn.processColumns, static_cast<std::size_t>(drawn.processColumnCount), x, y); k >= 0) {
            // In the tree view a click on a column heading changes nothing.
            if (state.processTable.treeView) break;
            if (k != state.processTable.sortColumn) {
                state.processTable.sortColumn = k;
                // The first two columns start ascending, the others descending: a first click on
                // column 3 puts the largest on top, a second click turns it round.
                state.processTable.sortAscending = k < 2;
            } else {
                state.processTable.sortAscending = !state.processTable.sortAscending;
            }
        } else {
            for (const ProcessRowRegion& row : state.processTable.processRegions) {
                if (row.rect.contains(x, y)) return OpenProcessDetail(row.pid);
            }
        }
        break;
    case Page::Services:
        if (int k = hitIndex(state.lists.serviceColumns, state.lists.serviceColumns.size(), x, y); k >= 0) {
            // A figure column starts with the largest, the name column with A.
            ListPageState& lists = state.lists;
            // Must come before `serviceSortColumn` is set, or a new column would look like a
            // repeated click and only flip the old direction.
            lists.serviceSortAscending = k == lists.serviceSortColumn ? !lists.serviceSortAscending : k == 0;
            lists.serviceSortColumn = k;
            break;
        }
        for (const NamedRowRegion& row : state.lists.serviceRegions) {
            if (row.rect.contains(x, y)) return OpenServiceDetail(row.name);
        }
        break;
    case Page::Startup:
        for (const NamedRowRegion& row : state.lists.startupRegions) {
            if (row.rect.contains(x, y)) return OpenStartupDetail(row.name);
        }
        break;
    case Page::Users:
        // A session has no panel: the click only selects it.
        for (const NamedRowRegion& row : state.lists.sessionRegions) {
            if (row.rect.contains(x, y)) state.lists.selectedSession = row.name;
        }
        break;
    case Page::Insights:
        // `alertChoice` is empty when there is no such control to hit.
        if (state.insights.alertChoice && state.insights.alertChoice->contains(x, y)) return CycleAlertLevel();
        if (drawn.exportOpenButton.contains(x, y)) return OpenExportLocation();
        // Tested before the links, so where a button and a link overlap the button wins.
        for (const InsightExportRegion& button : state.insights.exportRegions) {
            if (button.rect.contains(x, y)) return ExportInsight(button.id);
        }
        for (const InsightLinkRegion& link : state.insights.insightRegions) {
            if (link.rect.contains(x, y)) return NavigateToDomain(link.category);
        }
        break;
    case Page::Search:
        for (const SearchHitRegion& region : state.search.searchRegions) {
            if (!region.rect.contains(x, y)) continue;
            // Kept so that Ctrl+C on the search page copies this hit.
            state.search.selectedHit = region.hit;
            return OpenSearchHit(region.hit.kind, region.hit.key);
        }
        break;
    default: break;
    }
}

void Ui::OpenSearchHit(SearchHitKind kind, const std::string& key) {
    switch (kind) {
    case SearchHitKind::ProcessHit: {
        // A key that is not a number opens pid 0, which no row carries.
        std::uint32_t pid = 0;
        // `from_chars` leaves `pid` alone when it fails, so 0 remains for text or a number too
        // large; "1234" gives 1234.
        std::from_chars(key.data(), key.data() + key.size(), pid);
        state.navigation.page = Page::Processes;
        OpenProcessDetail(pid);
        break;
    }
    case SearchHitKind::ServiceHit:
        state.navigation.page = Page::Services;
        OpenServiceDetail(key);
        break;
    case SearchHitKind::StartupHit:
        state.navigation.page = Page::Startup;
        OpenStartupDetail(key);
        break;
    case SearchHitKind::DiskHit:
    case SearchHitKind::VolumeHit:
        // The key is not used: a disk or a volume opens the Disk view as a whole.
        state.navigation.perfView = PerfView::Disk;
        state.navigation.page = Page::Performance;
        break;
    case SearchHitKind::ConnectionHit: {
        // A socket whose owner is not known has no panel to open.
        std::uint32_t pid = 0;
        // Leaving before the page changes keeps the user on the search results.
        if (key.empty() || std::from_chars(key.data(), key.data() + key.size(), pid).ec != std::errc()) break;
        state.navigation.page = Page::Processes;
        OpenProcessDetail(pid);
        break;
    }
    case SearchHitKind::InterfaceHit:
        state.navigation.perfView = PerfView::Network;
        state.navigation.page = Page::Performance;
        break;
    }
}

}  // namespace vtl
