/*
 * Ties the backend, the palette and the presenter together: BeginFrame starts a recorded list, and
 * the backend draws only when EndFrame presents it. Each begun frame must be ended or abandoned,
 * and EndFrame needs a backend.
 */
#include "ui/frame/Renderer.h"

namespace vtl {

bool Renderer::Initialize(std::unique_ptr<IRenderBackend> backend, SnapshotSource source, Theme theme,
                          ThemeChanged onThemeChanged) {
    snapshotSource_ = std::move(source);
    onThemeChanged_ = std::move(onThemeChanged);
    backend_ = std::move(backend);
    ApplyTheme(theme);
    return hasTarget();
}

void Renderer::ApplyTheme(Theme theme) {
    theme_ = theme;
    palette_ = paletteFor(theme);
    // Nothing is repainted here; present sees that the palette differs from the shown one and
    // draws the whole frame.
    if (backend_) backend_->releasePaletteResources();
}

void Renderer::Resize(unsigned width, unsigned height) {
    if (hasTarget()) backend_->resize(width, height);
}

FrameLayout Renderer::ComputeLayout(Page page) const {
    if (!backend_) return vtl::ComputeLayout(page, 0, 0);
    return vtl::ComputeLayout(page, backend_->width(), backend_->height());
}

void Renderer::BeginFrame() {
    DrawList& frame = presenter_.startFrame();
    frame.beginFrame(palette_, FrameStart::Clear, {0, 0, frame.width(), frame.height()});
}

PresentResult Renderer::EndFrame() {
    presenter_.building().endFrame();
    return presenter_.present(*backend_, palette_);
}

// BeginFrame has already swapped the lists, so the next frame would otherwise be compared with a
// half-built one.
void Renderer::AbandonFrame() { presenter_.forgetShown(); }

std::shared_ptr<const SystemSnapshot> Renderer::latestSnapshot() const {
    // Without a source the result is null, which callers treat as nothing published yet.
    return snapshotSource_ ? snapshotSource_() : nullptr;
}

void Renderer::notifyThemeChanged() const {
    if (onThemeChanged_) onThemeChanged_(theme_);
}

}  // namespace vtl
