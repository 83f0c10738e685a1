#include "core/ProgramVersion.h"
#include "ui/frame/Ui.h"
#include "ui/text/Formatters.h"

namespace vtl {

void Ui::DrawStatusBar(const SystemSnapshot& snapshot) {
    IDrawSurface& surface = renderer.surface();
    const RectF& bar = state.layout.statusBar;
    surface.fillRect(bar, PaletteSlot::Panel);
    surface.drawLine({bar.left, bar.top}, {bar.right, bar.top}, PaletteSlot::Border, 1.0f);
    // A list that could not be read says so; its empty vector is no count.
    surface.drawText(formatBounded<48>(" snapshot #%llu   ", static_cast<unsigned long long>(snapshot.sequence)) +
                         FormatListCount(snapshot.processes.size(), snapshot.processesStatus, "processes") + u"   " +
                         FormatListCount(snapshot.services.size(), snapshot.servicesStatus, "services") + u"   " +
                         FormatListCount(snapshot.sessions.size(), snapshot.sessionsStatus, "sessions"),
                     {bar.left + 8, bar.top + 3, bar.left + 620, bar.bottom}, TextStyle::Small,
                     PaletteSlot::TextDim);
    // Drawn empty while running: a frame of the same commands is repaired
    // where it changed, so pausing redraws a word rather than the window.
    surface.drawText(paused() ? u"Paused" : u"", {bar.right - 430, bar.top + 3, bar.right - 364, bar.bottom},
                     TextStyle::Small, PaletteSlot::Accent);
    const FrameStats& stats = renderer.stats;
    surface.drawText(formatBounded<128>("%d fps  %d dropped  v%s  %s ", stats.framesPerSecond, stats.shownDroppedFrames,
                                        kProgramVersion, themeName(renderer.theme())),
                     {bar.right - 360, bar.top + 3, bar.right - 4, bar.bottom}, TextStyle::Small,
                     PaletteSlot::TextDim);
}

}  // namespace vtl
