#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/ActionWorker.h"
#include "core/SystemSnapshot.h"
#include "ui/frame/PlatformServices.h"
#include "ui/frame/Renderer.h"
#include "ui/frame/UiClocks.h"
#include "ui/frame/UiState.h"
#include "ui/pages/performance/HistoryReads.h"
#include "ui/pages/performance/RailData.h"

namespace vtl {

class HistoryStore;
class InsightEngine;

// The window's one UI object: renderer, state and the operations the window
// procedure calls (paint and input). It composes the frame: each page is a
// function handed the surface, the layout, the snapshot, its own slice of the
// state and whatever store or service it reads. It lives on the UI thread
// only; the snapshot it draws is the one shared, immutable object that
// crosses from the collector thread.
class Ui {
public:
    static Ui& instance();

    explicit Ui(UiClocks clocks = UiClocks::system());

    // Frame loop and input, called by the window procedure. Paint builds a
    // frame and sends the window what changed; nothing while the window
    // cannot be seen.
    void Paint();
    void KeyDown(unsigned key, bool ctrl);
    void CharTyped(char16_t ch);
    void PointerMove(int x, int y);
    // The pointer left the window: nothing is hovered any more.
    void PointerLeave();
    void Click(int x, int y);
    // Ends a drag; also called when the window loses the mouse capture.
    void ButtonUp(int x, int y);
    void Wheel(int delta);

    // Called by pages and panels.
    void OpenProcessDetail(std::uint32_t pid);
    void OpenServiceDetail(const std::string& name);
    void OpenStartupDetail(const std::string& id);
    void AskConfirmation(std::u16string text, std::function<void()> action);
    void NavigateToDomain(std::string_view word);

    void setReducedMotion(bool reduced);
    bool reducedMotion() const { return reducedMotion_; }

    // Once per frame with a snapshot, before anything is drawn: the rail's
    // eased values, which the Summary cards read too, and its histories when
    // the snapshot is new.
    void RefreshRailData(const SystemSnapshot& snapshot, bool newSnapshot);

    Renderer renderer;
    UiState state;
    UiClocks clocks;
    PlatformServices platform;
    HistoryStore* history;
    InsightEngine* insights;
    // Computer name, "|", operating-system text: asked for once, on the
    // System page's first frame.
    std::string systemIdentity;
    RailData railData;
    HistoryReads historyReads;
    // Runs confirmed actions off the UI thread; each result comes back in Paint.
    ActionWorker actions;

private:
    void DrawNavigationRail();
    void DrawStatusBar(const SystemSnapshot& snapshot);
    void DrawPage(const SystemSnapshot& snapshot);
    // Draws from the frame's own snapshot, the one the page behind it shows.
    void DrawDetailPanel(const SystemSnapshot& snapshot);
    void PerformDetailAction(int button);
    void DrawWaitingText();
    void DrawFrame(const std::shared_ptr<const SystemSnapshot>& snapshot);
    // True the first time a frame sees this snapshot.
    bool NoteSnapshot(const SystemSnapshot& snapshot);
    // `fixed` is this click's own layout; page-drawn regions come from the
    // last painted frame.
    void ClickPage(const FrameLayout& fixed, float x, float y);
    void OpenSearchHit(SearchHitKind kind, const std::string& key);
    void CloseDetail();

    bool reducedMotion_ = false;
    bool snapshotSeen_ = false;
    std::uint64_t lastSequence_ = 0;
    // The wall clock when the newest snapshot was first drawn: the end of the
    // live history window, which moves with the data rather than at every
    // frame.
    std::int64_t liveEndTicks_ = 0;
};

}  // namespace vtl
