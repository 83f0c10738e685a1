#include <algorithm>

#include "ui/detail/DetailPanel.h"
#include "ui/draw/Graphics.h"
#include "ui/pages/TextColumns.h"

namespace vtl {

namespace {

constexpr float dialogWidth = 440;
constexpr float textInset = 16;
constexpr float lineHeight = 22;
// Above the text and below it, where the buttons are.
constexpr float textTop = 14;
constexpr float buttonsHeight = 80;
constexpr float buttonInset = 8;

}  // namespace

void DrawConfirmation(IDrawSurface& surface, float width, float height, ConfirmationState& confirmation) {
    // A dimming scrim over everything: the question is the one thing to answer.
    surface.fillRectColor({0, 0, width, height}, Color{0, 0, 0, 0.55f});
    // A question naming a long program wraps, and the dialog grows with it,
    // so the buttons stay below the whole question.
    const std::vector<std::u16string> lines =
        wrapToColumns(confirmation.confirmText, columnsIn(dialogWidth - 2 * textInset, TextStyle::Body), u"");
    const float dialogHeight =
        std::max(150.0f, textTop + lineHeight * static_cast<float>(lines.size()) + buttonsHeight);
    const RectF dialog{(width - dialogWidth) / 2, (height - dialogHeight) / 2, (width + dialogWidth) / 2,
                       (height + dialogHeight) / 2};
    surface.fillRect(dialog, PaletteSlot::Panel);
    surface.outlineRect(dialog, PaletteSlot::Critical, 2.0f);
    float y = dialog.top + textTop;
    for (const std::u16string& line : lines) {
        surface.drawText(line, {dialog.left + textInset, y, dialog.right - textInset, y + lineHeight},
                         TextStyle::Body, PaletteSlot::Text);
        y += lineHeight;
    }
    confirmation.confirmButton = {dialog.left + 40, dialog.bottom - 50, dialog.left + 160, dialog.bottom - 18};
    confirmation.cancelButton = {dialog.right - 160, dialog.bottom - 50, dialog.right - 40, dialog.bottom - 18};
    surface.outlineRect(confirmation.confirmButton, PaletteSlot::Border, 1.0f);
    surface.outlineRect(confirmation.cancelButton, PaletteSlot::Border, 1.0f);
    DrawLabel(surface, u"Confirm", confirmation.confirmButton, buttonInset, TextStyle::Body, PaletteSlot::Critical);
    DrawLabel(surface, u"Cancel", confirmation.cancelButton, buttonInset, TextStyle::Body, PaletteSlot::Text);
}

}  // namespace vtl
