/*
 * Builds a UI whose clocks and snapshot source read the fixture's own members, so a test changes a
 * member and the next paint sees it.
 */
#include "tests/support/UiFixture.h"

#include "ui/frame/KeyCodes.h"

namespace vtl::testing {

// The lambdas here and below hold this, so the fixture must stay at one address.
UiFixture::UiFixture(float width, float height)
    : ui(UiClocks{[this] { return steadyNs; }, [this] { return wallTicks; }}) {
    auto backend = std::make_unique<DrawList>(width, height);
    // Taken before the move, which leaves backend null.
    recorder = backend.get();
    ui.history = &history;
    ui.insights = &insights;
    ui.alerts = &alerts;
    ui.renderer.Initialize(
        std::move(backend), [this] { return snapshot; }, Theme::GreenPhosphor,
        [this](Theme theme) {
            lastSavedTheme = theme;
            ++themeSaves;
        });
}

const DrawList& UiFixture::paint() {
    ui.KeyDown(keys::F5, false);
    ui.Update();
    return ui.renderer.frame();
}

std::shared_ptr<const SystemSnapshot> snapshotNumbered(std::uint64_t sequence) {
    auto snapshot = std::make_shared<SystemSnapshot>();
    snapshot->sequence = sequence;
    snapshot->wallTime = 17'000'000'000'000'000;
    return snapshot;
}

}  // namespace vtl::testing
