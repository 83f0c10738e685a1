#pragma once

#include <functional>
#include <memory>

#include "core/AppConfig.h"
#include "core/SnapshotSlot.h"
#include "ui/draw/DrawSurface.h"
#include "ui/draw/Palette.h"
#include "ui/layout/FrameLayout.h"
#include "ui/frame/FramePresenter.h"
#include "ui/frame/FrameStats.h"

namespace vtl {

// The drawing foundation of the window: the theme and its palette, the frame
// statistics, and the backend that turns drawing calls into pixels (Direct2D
// or Cairo in the program, a draw list in tests). Pages draw into the frame's
// draw list; ending the frame sends the backend only what changed. UI thread
// only.
class Renderer {
public:
    using ThemeChanged = std::function<void(Theme)>;

    // Takes the backend the shell made for its window; false (and no target)
    // when there is none.
    bool Initialize(std::unique_ptr<IRenderBackend> backend, SnapshotSource source, Theme theme,
                    ThemeChanged onThemeChanged);

    // Replaces the palette; brushes follow on the next frame.
    void ApplyTheme(Theme theme);
    // Client size in pixels; nothing happens before there is a target.
    void Resize(unsigned width, unsigned height);
    FrameLayout ComputeLayout(Page page) const;
    // Starts building a frame.
    void BeginFrame();
    // Sends the frame built to the window, as much of it as changed.
    PresentResult EndFrame();
    // A frame given up half-built: nothing of it is sent, and the next one
    // is drawn whole.
    void AbandonFrame();
    // The window's pixels were lost or overwritten outside the frame loop.
    void ForgetShown() { presenter_.forgetShown(); }

    bool hasTarget() const { return backend_ && backend_->hasTarget(); }
    bool visible() const { return backend_ && backend_->visible(); }
    IDrawSurface& surface() { return presenter_.building(); }
    // The frame last built, whether or not any of it had to be sent.
    const DrawList& frame() const { return presenter_.built(); }
    IRenderBackend* backend() { return backend_.get(); }
    Theme theme() const { return theme_; }
    const Palette& palette() const { return palette_; }
    std::shared_ptr<const SystemSnapshot> latestSnapshot() const;
    void notifyThemeChanged() const;

    FrameStats stats;

private:
    std::unique_ptr<IRenderBackend> backend_;
    FramePresenter presenter_;
    SnapshotSource snapshotSource_;
    ThemeChanged onThemeChanged_;
    Theme theme_ = Theme::GreenPhosphor;
    Palette palette_ = paletteFor(Theme::GreenPhosphor);
};

}  // namespace vtl
