#include "ui/detail/DetailPanel.h"

namespace vtl {

void DrawConfirmation(IDrawSurface& surface, float width, float height, ConfirmationState& confirmation) {
    // A dimming scrim over everything: the question is the one thing to answer.
    surface.fillRectColor({0, 0, width, height}, Color{0, 0, 0, 0.55f});
    const RectF dialog{(width - 440) / 2, (height - 150) / 2, (width + 440) / 2, (height + 150) / 2};
    surface.fillRect(dialog, PaletteSlot::Panel);
    surface.outlineRect(dialog, PaletteSlot::Critical, 2.0f);
    surface.drawText(confirmation.confirmText,
                     {dialog.left + 16, dialog.top + 14, dialog.right - 16, dialog.top + 70}, TextStyle::Body,
                     PaletteSlot::Text);
    confirmation.confirmButton = {dialog.left + 40, dialog.bottom - 50, dialog.left + 160, dialog.bottom - 18};
    confirmation.cancelButton = {dialog.right - 160, dialog.bottom - 50, dialog.right - 40, dialog.bottom - 18};
    surface.outlineRect(confirmation.confirmButton, PaletteSlot::Border, 1.0f);
    surface.outlineRect(confirmation.cancelButton, PaletteSlot::Border, 1.0f);
    surface.drawText(u"Confirm", confirmation.confirmButton, TextStyle::Body, PaletteSlot::Critical);
    surface.drawText(u"Cancel", confirmation.cancelButton, TextStyle::Body, PaletteSlot::Text);
}

}  // namespace vtl
