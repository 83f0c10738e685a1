#include "ui/detail/DetailPanelWriter.h"

#include "core/ShownText.h"
#include "ui/text/TextUtf16.h"

namespace vtl {

DetailPanelWriter::DetailPanelWriter(IDrawSurface& surface, DetailState& detail)
    : surface_(surface), detail_(detail), x_(detail.detailPanel.left + 16), y_(detail.detailPanel.top + 14) {
    detail_.detailButtonCount = 0;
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

void DetailPanelWriter::button(std::u16string label, float offset, float width, int row, bool on) {
    auto count = static_cast<std::size_t>(detail_.detailButtonCount);
    if (count >= detail_.detailButtons.size()) return;
    const float bottom = detail_.detailPanel.bottom - kDetailButtonRowStep * static_cast<float>(row);
    detail_.detailButtons[count] = {{x_ + offset, bottom - 48, x_ + offset + width, bottom - 20}, std::move(label), on};
    ++detail_.detailButtonCount;
}

}  // namespace vtl
