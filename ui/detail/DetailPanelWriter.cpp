/*
 * Lays out the panel from a moving y position, drawing text at once while buttons are just
 * recorded in DetailState with their rectangles. Titles and lines are also appended to panelText
 * for copying. A writer serves one frame: its constructor empties what the previous frame
 * recorded.
 */
#include "ui/detail/DetailPanelWriter.h"

#include <algorithm>
#include <cmath>

#include "core/ShownText.h"
#include "ui/text/TextUtf16.h"

namespace vtl {

// detailPanel must be set beforehand, as the start position is read from it here. The list's
// scroll offset is left alone, so it carries over between frames.
DetailPanelWriter::DetailPanelWriter(IDrawSurface& surface, DetailState& detail)
    : surface_(surface), detail_(detail), x_(detail.detailPanel.left + 16), y_(detail.detailPanel.top + 14) {
    detail_.detailButtonCount = 0;
    detail_.detailList = {};
    detail_.panelText.clear();
}

void DetailPanelWriter::copyable(std::u16string_view text) {
    // The title formats a name unescaped; what leaves the window never
    // carries raw control characters.
    detail_.panelText += shownUtf16(toUtf8(text), kWholeText);
    detail_.panelText += u'\n';
}

void DetailPanelWriter::title(std::u16string_view text) {
    surface_.drawText(text, {x_, y_, detail_.detailPanel.right - 60, y_ + 24}, TextStyle::Heading, PaletteSlot::Accent);
    copyable(text);
    y_ += 32;
}

void DetailPanelWriter::line(std::u16string_view text, PaletteSlot slot) {
    surface_.drawText(text, {x_, y_, detail_.detailPanel.right - 16, y_ + 20}, TextStyle::Body, slot);
    copyable(text);
    y_ += 20;
}

void DetailPanelWriter::scrolledLines(const std::vector<std::u16string>& lines, PaletteSlot slot) {
    constexpr float kLineHeight = 20;
    // The list stops short of the message above the highest row of buttons.
    const float buttonsTop = detail_.detailPanel.bottom - 48 - kDetailButtonRowStep * static_cast<float>(buttonRows_ - 1);
    // Whole lines only: a line cut in half by the box reads as a different one.
    const float room = std::max(0.0f, buttonsTop - 30 - y_);
    // Room of 95 gives 4 lines, 80 high; with no room left the box is empty and no line is drawn.
    const RectF box{x_, y_, detail_.detailPanel.right - 16, y_ + std::floor(room / kLineHeight) * kLineHeight};
    detail_.detailList = box;
    ScrollState& scroll = detail_.detailListScroll;
    // Must precede the first use of scrollOffset below, so that drawing starts from the clamped
    // value.
    clampScroll(scroll, kLineHeight * static_cast<float>(lines.size()), box);
    surface_.pushClip(box);
    float y = box.top - scroll.scrollOffset;
    for (const std::u16string& text : lines) {
        // Copied before the visibility test, so lines scrolled out of view are in the copied text
        // too.
        copyable(text);
        if (y + kLineHeight > box.top && y < box.bottom) {
            surface_.drawText(text, {x_, y, box.right, y + kLineHeight}, TextStyle::Body, slot);
        }
        y += kLineHeight;
    }
    surface_.popClip();
    y_ = box.bottom;
}

void DetailPanelWriter::button(std::u16string label, float offset, float width, int row, bool on) {
    auto count = static_cast<std::size_t>(detail_.detailButtonCount);
    if (count >= detail_.detailButtons.size()) return;
    const float bottom = detail_.detailPanel.bottom - kDetailButtonRowStep * static_cast<float>(row);
    // Each button is 28 high; row 0 has its top at bottom - 48, row 1 at bottom - 84, leaving 8
    // between rows.
    detail_.detailButtons[count] = {{x_ + offset, bottom - 48, x_ + offset + width, bottom - 20}, std::move(label), on};
    ++detail_.detailButtonCount;
}

}  // namespace vtl
