/*
 * Turns keys, typed characters, pointer moves, wheel turns and clicks into changes of the UI state
 * that drawing reads. A click passes through layers: a pending question takes it first, then an
 * open detail panel, then the page tabs, and last the page itself. Dragging starts with a click on
 * the history plot, continues through pointer moves and ends on button up. The history window is
 * held as a centre in ticks and a span in milliseconds, with a flag for following the present.
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include "ui/KeyCodes.h"
#include "ui/Ui.h"

namespace vtl {

namespace {

// History times are held in ticks of 100 ns, spans in milliseconds; mixing them up is off by this
// factor.
constexpr std::int64_t ticksPerMs = 10'000;
// Zooming stays between one minute and seven days.
constexpr std::int64_t shortestSpanMs = 60'000;
constexpr std::int64_t longestSpanMs = 604'800'000;
// Ten minutes, one hour, six hours and one day, in the order of the range buttons whose index
// selects them.
constexpr std::int64_t rangeSpansMs[4] = {600'000, 3'600'000, 21'600'000, 86'400'000};
// Summary card k opens this Performance sub-view.
constexpr PerfView cardViews[8] = {PerfView::Cpu,     PerfView::Memory, PerfView::Gpu,      PerfView::Disk,
                                   PerfView::Network, PerfView::Power,  PerfView::Thermals, PerfView::Npu};

bool isDigitKey(unsigned key) { return key >= keys::Digit1 && key <= keys::Digit9; }

// Returns the first rectangle that holds the point, or -1. The count limits the search to the
// filled part of an array, and the size check keeps a larger count from reading past its end.
template <typename Rects>
int hitIndex(const Rects& rects, std::size_t count, float x, float y) {
    for (std::size_t i = 0; i < count && i < rects.size(); ++i) {
        if (rects[i].contains(x, y)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// The order of the tests matters. Ctrl+T and Ctrl+F work on any page; after them the Search page
// takes all keys without Ctrl, so a digit typed into a search does not switch pages. Ctrl with a
// digit still does.
void Ui::KeyDown(unsigned key, bool ctrl) {
    if (ctrl && key == keys::T) {
        // Steps through four themes and wraps from 3 back to 0.
        renderer.ApplyTheme(static_cast<Theme>((static_cast<int>(renderer.theme()) + 1) % 4));
        renderer.notifyThemeChanged();
        return;
    }
    if (ctrl && key == keys::F) {
        state.page = Page::Search;
        return;
    }
    if (state.page == Page::Search && !ctrl) {
        if (key == keys::Escape) {
            state.page = Page::Summary;
        } else if (key == keys::Backspace && !state.searchText.empty()) {
            state.searchText.pop_back();
            // Never leave half of a surrogate pair behind.
            if (!state.searchText.empty() && state.searchText.back() >= 0xD800 && state.searchText.back() <= 0xDBFF) {
                state.searchText.pop_back();
            }
        }
        return;
    }
    if (isDigitKey(key)) {
        // The 9 key also types a '9' that must not land in the search box it
        // opens; Ctrl+9 types nothing, so there is nothing to drop.
        state.swallowNextChar = key == keys::Digit9 && state.page != Page::Search && !ctrl;
        // Key 1 gives page 0 and key 9 gives page 8, so the order of the Page values decides the
        // shortcuts.
        state.page = static_cast<Page>(key - keys::Digit1);
        return;
    }
    switch (key) {
    case keys::Escape:
        if (state.detailKind != DetailKind::None) {
            CloseDetail();
        } else if (state.confirmPending) {
            state.confirmPending = false;
            state.confirmAction = nullptr;
        }
        break;
    case keys::Home: state.historyLive = true; break;
    // Counts as one wheel notch, so with the pointer over the history panel the arrow keys zoom
    // instead of scrolling.
    case keys::Up: Wheel(120); break;
    case keys::Down: Wheel(-120); break;
    case keys::T:
        if (state.page == Page::Processes) state.treeView = !state.treeView;
        break;
    default: break;
    }
}

// Takes one UTF-16 unit at a time, so a character outside the basic plane arrives as two calls and
// is joined in the text.
void Ui::CharTyped(char16_t ch) {
    if (state.swallowNextChar) {
        state.swallowNextChar = false;
        return;
    }
    if (state.page != Page::Search || state.confirmPending || state.detailKind != DetailKind::None) return;
    // Control characters are dropped; Backspace and Escape are handled in KeyDown.
    if (ch < 32 || ch == 127) return;
    state.searchText += ch;
}

void Ui::PointerMove(int x, int y) {
    state.pointerKnown = true;
    state.pointerX = static_cast<float>(x);
    state.pointerY = static_cast<float>(y);
    const RectF& plot = state.layout.historyPlot;
    // The position is stored before this return because Wheel needs it without a drag too.
    if (!state.dragging || !plot.contains(state.pointerX, state.pointerY)) return;
    // Moving right gives a negative dx and so shows earlier times. On a plot 600 pixels wide with
    // a span of 600,000 ms, 30 pixels to the right move the centre back by 30,000 ms.
    int dx = state.dragLastX - x;
    state.dragLastX = x;
    double shiftMs = static_cast<double>(dx) / std::max(plot.width(), 1.0f) * static_cast<double>(state.historySpanMs);
    std::int64_t centreMs = state.historyCentre / ticksPerMs + static_cast<std::int64_t>(shiftMs);
    state.historyCentre = centreMs * ticksPerMs;
    state.historyLive = false;
}

// Without a known position, Wheel scrolls the page rather than zooming at a stale point.
void Ui::PointerLeave() { state.pointerKnown = false; }

void Ui::ButtonUp(int, int) { state.dragging = false; }

void Ui::Wheel(int delta) {
    const FrameLayout& layout = state.layout;
    if (state.page == Page::Performance && state.pointerKnown &&
        layout.historyPanel.contains(state.pointerX, state.pointerY)) {
        const RectF& plot = layout.historyPlot;
        double f = std::clamp((state.pointerX - plot.left) / std::max(plot.width(), 1.0f), 0.0f, 1.0f);
        std::int64_t span = state.historySpanMs;
        // A live chart ends at the present; a paused one ends half a span after its centre.
        std::int64_t end = state.historyLive ? clocks.wallTicks() : state.historyCentre + span / 2 * ticksPerMs;
        // A factor of 1.2 per 120-unit notch, in proportion: a precision
        // touchpad's many small deltas add up to the same zoom as the notches.
        const double factor = std::pow(1.2, -static_cast<double>(delta) / 120.0);
        auto newSpan = static_cast<std::int64_t>(static_cast<double>(span) * factor);
        newSpan = std::clamp(newSpan, shortestSpanMs, longestSpanMs);
        // The moment under the pointer stays under the pointer.
        double centreMs = static_cast<double>((end - span * ticksPerMs) / ticksPerMs) + static_cast<double>(span) * f -
                          (f - 0.5) * static_cast<double>(newSpan);
        state.historySpanMs = newSpan;
        // Zooming pauses the chart; Home or a range button makes it live again.
        state.historyLive = false;
        state.historyCentre = static_cast<std::int64_t>(centreMs) * ticksPerMs;
        return;
    }
    // One notch of 120 units scrolls by 60, and a positive delta moves towards the top.
    state.scrollOffset -= static_cast<float>(delta) / 120.0f * 3 * 20;
    float limit = state.maxScroll > 0 ? state.maxScroll : 0;
    if (state.scrollOffset > limit) {
        state.scrollOffset = limit;
    } else if (state.scrollOffset < 0) {
        state.scrollOffset = 0;
    }
}

void Ui::Click(int xPixel, int yPixel) {
    const auto x = static_cast<float>(xPixel);
    const auto y = static_cast<float>(yPixel);
    if (state.confirmPending) {
        if (state.confirmButton.contains(x, y)) {
            state.confirmPending = false;
            // The action is moved out and the state cleared before it runs, so a new question that
            // the action asks is not wiped afterwards.
            auto action = std::move(state.confirmAction);
            state.confirmAction = nullptr;
            if (action) action();
        } else if (state.cancelButton.contains(x, y)) {
            state.confirmPending = false;
            state.confirmAction = nullptr;
        }
        // Clicks beside the two buttons are swallowed, so nothing beneath an open question reacts.
        return;
    }
    if (state.detailKind != DetailKind::None) {
        if (state.detailClose.contains(x, y)) {
            CloseDetail();
            return;
        }
        for (int i = 0; i < state.detailButtonCount; ++i) {
            if (state.detailButtons[static_cast<std::size_t>(i)].rect.contains(x, y)) return PerformDetailAction(i);
        }
        return;
    }
    FrameLayout layout = renderer.ComputeLayout(state.page);
    if (int tab = hitIndex(layout.tabs, layout.tabs.size(), x, y); tab >= 0) {
        state.page = static_cast<Page>(tab);
        state.scrollOffset = 0;
        return;
    }
    ClickPage(layout, x, y);
}

// Buttons and the plot are tested against the layout just computed for the page, while cards,
// column headers and the view toggle use the layout kept in the state. Rows and links come from
// region lists in the state.
void Ui::ClickPage(const FrameLayout& fixed, float x, float y) {
    const FrameLayout& drawn = state.layout;
    switch (state.page) {
    case Page::Performance: {
        if (int k = hitIndex(fixed.perfButtons, fixed.perfButtons.size(), x, y); k >= 0) {
            state.perfView = static_cast<PerfView>(k);
        } else if (int j = hitIndex(fixed.historyRangeButtons, fixed.historyRangeButtons.size(), x, y); j >= 0) {
            state.historySpanMs = rangeSpansMs[j];
            state.historyLive = true;
        } else if (fixed.historyPlot.contains(x, y)) {
            // A paused chart stays where it is; the drag moves it from there.
            state.dragging = true;
            // The first pointer move measures its distance from this point.
            state.dragLastX = static_cast<int>(x);
        }
        break;
    }
    case Page::Summary:
        // The count keeps card slots that are not in use from being hit. Card order differs from
        // the view buttons, hence the lookup in cardViews.
        if (int k = hitIndex(drawn.summaryCards, static_cast<std::size_t>(drawn.summaryCardCount), x, y); k >= 0) {
            state.perfView = cardViews[k];
            state.page = Page::Performance;
        }
        break;
    case Page::Processes:
        if (drawn.processViewToggle.contains(x, y)) {
            state.treeView = !state.treeView;
        } else if (int k = hitIndex(drawn.processColumns, drawn.processColumns.size(), x, y); k >= 0) {
            // Header clicks leave the sort order alone while the tree is shown.
            if (state.treeView) break;
            if (k != state.sortColumn) {
                state.sortColumn = k;
                // A newly chosen column starts ascending if it is one of the first two and
                // descending otherwise; a second click on it reverses the order.
                state.sortAscending = k < 2;
            } else {
                state.sortAscending = !state.sortAscending;
            }
        } else {
            for (const ProcessRowRegion& row : state.processRegions) {
                if (row.rect.contains(x, y)) return OpenProcessDetail(row.pid);
            }
        }
        break;
    case Page::Services:
        for (const NamedRowRegion& row : state.serviceRegions) {
            if (row.rect.contains(x, y)) return OpenServiceDetail(row.name);
        }
        break;
    case Page::Startup:
        for (const NamedRowRegion& row : state.startupRegions) {
            if (row.rect.contains(x, y)) return OpenStartupDetail(row.name);
        }
        break;
    case Page::Insights:
        for (const InsightLinkRegion& link : state.insightRegions) {
            if (link.rect.contains(x, y)) return NavigateToDomain(link.category);
        }
        break;
    case Page::Search:
        for (const SearchHitRegion& hit : state.searchRegions) {
            if (hit.rect.contains(x, y)) return OpenSearchHit(hit.kind, hit.key);
        }
        break;
    default: break;
    }
}

// Switches to the page that owns the hit and, for processes, services and startup items, opens its
// detail panel. Disks and volumes share the Disk view, and there the key is not used.
void Ui::OpenSearchHit(SearchHitKind kind, const std::string& key) {
    switch (kind) {
    case SearchHitKind::ProcessHit: {
        // A key that is not a number opens pid 0, which no row carries.
        std::uint32_t pid = 0;
        std::from_chars(key.data(), key.data() + key.size(), pid);
        state.page = Page::Processes;
        OpenProcessDetail(pid);
        break;
    }
    case SearchHitKind::ServiceHit:
        state.page = Page::Services;
        OpenServiceDetail(key);
        break;
    case SearchHitKind::StartupHit:
        state.page = Page::Startup;
        OpenStartupDetail(key);
        break;
    case SearchHitKind::DiskHit:
    case SearchHitKind::VolumeHit:
        state.perfView = PerfView::Disk;
        state.page = Page::Performance;
        break;
    case SearchHitKind::InterfaceHit:
        state.perfView = PerfView::Network;
        state.page = Page::Performance;
        break;
    }
}

}  // namespace vtl
