#include "ui/pages/processes/ProcessFilterField.h"

#include <string>

#include "core/ShownText.h"
#include "ui/text/TextCut.h"
#include "ui/text/TextUtf16.h"

namespace vtl {

namespace {

// Characters of body text that fit the field beside the caret, at the widest
// monospaced advance the window draws with (0.60 em of 13 DIP).
constexpr float bodyAdvance = 7.8f;

}  // namespace

void DrawProcessFilterField(IDrawSurface& surface, const RectF& field, const ProcessFilterState& filter) {
    surface.fillRect(field, PaletteSlot::Panel);
    surface.outlineRect(field, filter.focused ? PaletteSlot::Accent : PaletteSlot::Border, 1.0f);
    const RectF textRect{field.left + 6, field.top + 2, field.right - 4, field.bottom};
    if (filter.text.empty() && !filter.focused) {
        surface.drawText(u"/ to filter", textRect, TextStyle::Body, PaletteSlot::TextDim);
        return;
    }
    const auto room = static_cast<std::size_t>((textRect.width() - bodyAdvance) / bodyAdvance);
    // Typed text may hold controls or direction marks; they show as escapes.
    std::u16string shown = shownUtf16(toUtf8(filter.text), kWholeText);
    if (shown.size() > room) shown = u"\u2026" + lastUtf16(std::move(shown), room - 1);
    if (filter.focused) shown += u'|';
    surface.drawText(shown, textRect, TextStyle::Body, PaletteSlot::Text);
}

}  // namespace vtl
