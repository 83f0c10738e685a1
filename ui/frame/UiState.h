#pragma once

#include "ui/detail/DetailState.h"
#include "ui/layout/FrameLayout.h"
#include "ui/layout/NavigationState.h"
#include "ui/pages/ScrollRange.h"
#include "ui/pages/insights/InsightsPage.h"
#include "ui/pages/lists/ListPage.h"
#include "ui/pages/performance/ExportLine.h"
#include "ui/pages/performance/HistoryView.h"
#include "ui/pages/processes/ProcessesPage.h"
#include "ui/pages/search/SearchState.h"

namespace vtl {

// Everything the window remembers between frames, in slices by owner: each
// page is handed its own slice and nothing else. Only the UI thread reads or
// writes it.
struct UiState {
    NavigationState navigation;
    ScrollState scroll;  // of the page shown
    PointerState pointer;
    HistoryViewState historyView;
    DetailState detail;
    ConfirmationState confirmation;
    ProcessTableState processTable;
    SearchState search;
    ListPageState lists;
    InsightsPageState insights;
    ExportState exported;  // the last export's outcome

    FrameLayout layout;  // of the last painted frame
};

}  // namespace vtl
