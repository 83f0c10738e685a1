#include "ui/detail/DetailPanelWriter.h"

#include <algorithm>

namespace vtl {

DetailPanelWriter::DetailPanelWriter(IDrawSurface& surface, DetailState& detail)
    : surface_(surface), detail_(detail), x_(detail.detailPanel.left + 16), y_(detail.detailPanel.top + 14) {
    detail_.detailButtonCount = 0;
    detail_.detailList = {};
}

void DetailPanelWriter::title(std::u16string_view text) {
    surface_.drawText(text, {x_, y_, detail_.detailPanel.right - 60, y_ + 24}, TextStyle::Heading, PaletteSlot::Accent);
    y_ += 32;
}

void DetailPanelWriter::line(std::u16string_view text, PaletteSlot slot) {
    surface_.drawText(text, {x_, y_, detail_.detailPanel.right - 16, y_ + 20}, TextStyle::Body, slot);
    y_ += 20;
}

void DetailPanelWriter::scrolledLines(const std::vector<std::u16string>& lines, PaletteSlot slot) {
    constexpr float kLineHeight = 20;
    // The message line sits at bottom-74; the list stops short of it.
    const RectF box{x_, y_, detail_.detailPanel.right - 16, std::max(y_, detail_.detailPanel.bottom - 78)};
    detail_.detailList = box;
    ScrollState& scroll = detail_.detailListScroll;
    clampScroll(scroll, kLineHeight * static_cast<float>(lines.size()), box);
    surface_.pushClip(box);
    float y = box.top - scroll.scrollOffset;
    for (const std::u16string& text : lines) {
        if (y + kLineHeight > box.top && y < box.bottom) {
            surface_.drawText(text, {x_, y, box.right, y + kLineHeight}, TextStyle::Body, slot);
        }
        y += kLineHeight;
    }
    surface_.popClip();
    y_ = box.bottom;
}

void DetailPanelWriter::button(std::u16string label, float offset, float width) {
    auto count = static_cast<std::size_t>(detail_.detailButtonCount);
    if (count >= detail_.detailButtons.size()) return;
    const float bottom = detail_.detailPanel.bottom;
    detail_.detailButtons[count] = {{x_ + offset, bottom - 48, x_ + offset + width, bottom - 20}, std::move(label)};
    ++detail_.detailButtonCount;
}

}  // namespace vtl
