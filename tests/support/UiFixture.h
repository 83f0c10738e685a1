#pragma once

#include <cstdint>
#include <memory>

#include "analysis/AlertCentre.h"
#include "analysis/HistoryStore.h"
#include "analysis/InsightEngine.h"
#include "core/SystemSnapshot.h"
#include "ui/draw/DrawList.h"
#include "ui/frame/Ui.h"

namespace vtl::testing {

// A UI object drawing into a draw list, with clocks the test sets and its own
// history store and insight engine. `snapshot` is what the next frame sees
// (null: before the first publication).
struct UiFixture {
    explicit UiFixture(float width = 1180, float height = 760);

    // Shows the newest snapshot and builds a frame, as F5 does, and returns
    // the draw list it built (whatever part of it reached the window, which
    // `recorder` keeps).
    const DrawList& paint();

    std::int64_t steadyNs = 1'000'000'000;
    std::int64_t wallTicks = 17'000'000'000'000'000;  // 2023-11-14
    std::shared_ptr<const SystemSnapshot> snapshot;
    Theme lastSavedTheme = Theme::GreenPhosphor;
    int themeSaves = 0;
    HistoryStore history;
    InsightEngine insights;
    AlertCentre alerts;
    // The window's pixels: every call presented, since the test last cleared
    // it. Owned by ui.renderer.
    DrawList* recorder = nullptr;
    Ui ui;
};

// A published-looking snapshot with the given sequence number.
std::shared_ptr<const SystemSnapshot> snapshotNumbered(std::uint64_t sequence);

}  // namespace vtl::testing
