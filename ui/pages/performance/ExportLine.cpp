/*
 * Draws a one-line bar with the last export's message and, when there is a file to show, a button
 * at its right end. The caller gets the button's rectangle back for testing clicks, or an all-zero
 * one when there is no button.
 */
#include "ui/pages/performance/ExportLine.h"

#include "ui/draw/Graphics.h"

namespace vtl {

namespace {

constexpr float kLineHeight = 24;
constexpr float kGap = 4;
constexpr float kButtonWidth = 150;

}  // namespace

// A panel whose top is at 100 gets a line from 72 to 96.
RectF exportLineAbove(const RectF& panel) {
    return {panel.left, panel.top - kGap - kLineHeight, panel.right, panel.top - kGap};
}

RectF DrawExportLine(IDrawSurface& surface, const RectF& line, const ExportState& exported) {
    if (exported.message.empty()) return {};
    surface.fillRect(line, PaletteSlot::Panel);
    surface.outlineRect(line, PaletteSlot::Border, 1.0f);
    // A file was written even when the rest failed: it can still be shown.
    const bool offersReveal = !exported.revealPath.empty();
    // With a button, the text stops 158 before the line's right edge and the button starts at 154,
    // which leaves 4 between them.
    const float textRight = offersReveal ? line.right - kButtonWidth - 8 : line.right - 4;
    surface.pushClip({line.left, line.top, textRight, line.bottom});
    DrawLabel(surface, exported.message, {line.left, line.top, textRight, line.bottom}, 8, TextStyle::Small,
              exported.failed ? PaletteSlot::Critical : PaletteSlot::Text);
    surface.popClip();
    if (!offersReveal) return {};
    const RectF button{line.right - kButtonWidth - 4, line.top + 2, line.right - 4, line.bottom - 2};
    surface.fillRect(button, PaletteSlot::Background);
    surface.outlineRect(button, PaletteSlot::Border, 1.0f);
    DrawLabel(surface, u"Open file location", button, 8, TextStyle::Small, PaletteSlot::Text);
    return button;
}

}  // namespace vtl
