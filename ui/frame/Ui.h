#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ActionWorker.h"
#include "core/SystemSnapshot.h"
#include "ui/layout/PlatformServices.h"
#include "analysis/Insight.h"
#include "ui/frame/DisplayTick.h"
#include "ui/frame/Renderer.h"
#include "ui/frame/UiClocks.h"
#include "ui/frame/UiState.h"
#include "ui/pages/performance/HistoryReads.h"
#include "ui/pages/insights/AlertsSection.h"
#include "ui/pages/performance/RailData.h"

namespace vtl {

class AlertCentre;
class HistoryStore;
class InsightEngine;

// What saving one chart wrote: the paths (UTF-8) of the files written, and
// the sentence saying what failed, empty when both were written.
struct SavedChart {
    std::string csvPath;
    std::string pngPath;
    std::string error;
};

// The window's one UI object: renderer, state and the operations the window
// procedure calls (input, then Update). It composes the frame: each page is
// a function handed the surface, the layout, the snapshot, its own slice of
// the state and whatever store or service it reads. It lives on the UI
// thread only; the snapshot it draws is the one shared, immutable object
// that crosses from the collector thread.
//
// The window shows a new snapshot only at a display tick (DisplayTick), and
// builds a frame only when something can have changed: a tick brought a
// newer snapshot, the user did something, an action finished, or the window
// was resized, shown again or lost its pixels. Both shells follow this one
// rule through Update and keep no timing of their own.
class Ui {
public:
    static Ui& instance();

    explicit Ui(UiClocks clocks = UiClocks::system());

    // Called by the shell after every event it handed over and whenever the
    // wait it was last given runs out: takes a display tick when one is due,
    // delivers finished actions and builds a frame if anything can have
    // changed, so input is drawn at once. Returns how long the shell may
    // wait, in milliseconds, before calling again with nothing else to say.
    int Update();
    // Builds a frame now from the snapshot shown and sends the window what
    // changed; nothing while the window cannot be seen.
    void Paint();
    // The client size in pixels changed.
    void Resize(unsigned width, unsigned height);
    // The window's pixels were lost outside the frame loop (uncovered,
    // restored, a new scale): the next frame is drawn whole.
    void PixelsLost();
    // Shows the newest snapshot at once, paused or not (F5).
    void Refresh();
    void setUpdateIntervalMs(int intervalMs) { displayTick_.setIntervalMs(intervalMs); }
    bool paused() const { return displayTick_.paused(); }

    // Input, each followed by the shell's call to Update.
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
    // The Insights page with the card of `id` at the top of its list (an
    // alert was clicked); the page's top when that finding has gone.
    void ShowInsight(const std::string& id);
    // Silences alerts for an hour from now.
    void PauseAlertsForAnHour();
    // Hands the alerts raised since the last call to the desktop and notes
    // whether each arrived. Update does it too; a shell whose updates stop
    // while the window is minimised calls it on a timer of its own.
    void DeliverAlerts();

    // Saves the history chart as shown, its numbers as CSV and its picture
    // as PNG, in the export folder (Ctrl+S, the chart's "Export").
    void ExportHistory();
    // The history chart of the last frame drawn again into a list of its
    // own: what the exported picture is drawn from.
    DrawList RecordHistoryChart();
    // Saves an active insight in a folder of its own: its text as Markdown,
    // the charts its evidence reads over its time, and the processes of the
    // moment it was raised (an insight card's "Export").
    void ExportInsight(const std::string& id);

    // The snapshot the window shows, taken at the last display tick (null
    // before the first publication).
    const std::shared_ptr<const SystemSnapshot>& shownSnapshot() const { return shown_; }

    Renderer renderer;
    UiState state;
    UiClocks clocks;
    PlatformServices platform;
    HistoryStore* history;
    InsightEngine* insights;
    AlertCentre* alerts;
    // The user chose another alert level on the Insights page: the shell
    // saves it, as it saves the theme.
    std::function<void(AlertLevel)> alertLevelChosen;
    // After each display tick: the shell's figures outside the window (the
    // notification-area icon) follow the window's.
    std::function<void()> displayTicked;
    // Computer name, "|", operating-system text: asked for once, on the
    // System page's first frame.
    std::string systemIdentity;
    RailData railData;
    HistoryReads historyReads;
    // Runs confirmed actions off the UI thread; each result comes back in
    // Update.
    ActionWorker actions;

private:
    void DrawNavigationRail();
    void DrawStatusBar(const SystemSnapshot& snapshot);
    void DrawPage(const SystemSnapshot& snapshot);
    // Draws from the frame's own snapshot, the one the page behind it shows.
    void DrawDetailPanel(const SystemSnapshot& snapshot);
    void PerformDetailAction(int button);
    // Shows the last exported file in the file manager, off the UI thread.
    void OpenExportLocation();
    // The insight's files in `folder`, with the processes of its moment when
    // the engine kept them; the sentence saying why one could not be written.
    std::string SaveInsight(const std::string& folder, const Insight& insight,
                            const std::vector<ProcessInfo>* processes);
    std::string ExportFolder();
    DrawList RecordChart(PerfView view, const HistoryViewState& window, const PointerState& pointer);
    // The chart's CSV and PNG under these names in `folder`; the error says
    // why the one it stopped at was not written.
    SavedChart SaveChart(const std::string& folder, const std::string& csvName, const std::string& pngName,
                         PerfView view, const HistoryViewState& window, const PointerState& pointer);
    void DrawWaitingText();
    void CycleAlertLevel();
    void ReadAlerts();
    void DrawFrame();
    // Shows the newest published snapshot, and with it everything read once
    // per snapshot: the rail's figures and histories, the live end of the
    // history view, the insights. `readAgain` (a refresh) reads them again
    // even when no newer snapshot was published.
    void TakeDisplayTick(std::int64_t nowNs, bool readAgain);
    void TogglePause();
    // F5, Space and Pause; true when the key was one of them and taken.
    bool DisplayKey(unsigned key);
    // `fixed` is this click's own layout; page-drawn regions come from the
    // last painted frame.
    void ClickPage(const FrameLayout& fixed, float x, float y);
    void OpenSearchHit(SearchHitKind kind, const std::string& key);
    void CloseDetail();
    // Ctrl+C: the open panel's text to the clipboard, and a line saying so.
    void CopySelection();
    // Shows another page; the Processes filter field loses the keyboard.
    void SwitchPage(Page page);
    // The Processes filter field has the keyboard: keys edit it, characters
    // go into it.
    bool FilterHasKeyboard() const;
    void FilterKeyDown(unsigned key);
    void FilterCharTyped(char16_t ch);

    DisplayTick displayTick_;
    std::shared_ptr<const SystemSnapshot> shown_;
    // The active insights and the alerts as the last tick found them.
    std::vector<Insight> shownInsights_;
    AlertsView shownAlerts_;
    // Something can have changed since the last frame was built.
    bool frameWanted_ = true;
    // The wall clock when the snapshot shown was taken: the end of the live
    // history window, which moves with the data rather than at every frame.
    std::int64_t liveEndTicks_ = 0;
};

}  // namespace vtl
