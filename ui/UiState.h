#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/SearchHit.h"
#include "ui/FrameLayout.h"
#include "ui/Pages.h"

namespace vtl {

struct DetailButton {
    RectF rect;
    std::u16string label;
};

// Clickable regions a page records while it draws; the click that follows
// tests what was last drawn.
struct SearchHitRegion {
    RectF rect;
    SearchHitKind kind = SearchHitKind::ProcessHit;
    std::string key;
};

struct InsightLinkRegion {
    RectF rect;
    std::string category;
};

struct ProcessRowRegion {
    RectF rect;
    std::uint32_t pid = 0;
};

struct NamedRowRegion {
    RectF rect;
    std::string name;  // service name or startup item id
};

// Everything the window remembers between frames. Only the UI thread reads or
// writes it.
struct UiState {
    bool swallowNextChar = false;

    DetailKind detailKind = DetailKind::None;
    std::uint32_t detailPid = 0;
    std::string detailService;
    std::string detailStartup;
    std::u16string detailMessage;
    // One entry per confirmed action not yet answered: the item it acts on
    // (detailItemKey). The panel of such an item shows "Working...".
    std::vector<std::string> workingItems;
    RectF detailPanel;
    RectF detailClose;
    std::array<DetailButton, 4> detailButtons{};
    int detailButtonCount = 0;

    bool confirmPending = false;
    std::u16string confirmText;
    std::function<void()> confirmAction;
    RectF confirmButton;
    RectF cancelButton;

    std::u16string searchText;

    std::vector<SearchHitRegion> searchRegions;
    std::vector<InsightLinkRegion> insightRegions;
    std::vector<ProcessRowRegion> processRegions;
    std::vector<NamedRowRegion> serviceRegions;
    std::vector<NamedRowRegion> startupRegions;

    Page page = Page::Summary;
    PerfView perfView = PerfView::Cpu;

    bool treeView = false;
    int sortColumn = 2;
    bool sortAscending = false;

    float scrollOffset = 0;
    float maxScroll = 0;

    std::int64_t historySpanMs = 600'000;
    std::int64_t historyCentre = 0;  // 100 ns ticks since 1970
    bool historyLive = true;
    bool dragging = false;
    int dragLastX = 0;

    bool pointerKnown = false;
    float pointerX = 0;
    float pointerY = 0;

    FrameLayout layout;  // of the last painted frame
};

}  // namespace vtl
