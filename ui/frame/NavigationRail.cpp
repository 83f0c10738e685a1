#include "ui/frame/Ui.h"
#include "ui/text/TextUtf16.h"

namespace vtl {

void Ui::DrawNavigationRail() {
    IDrawSurface& surface = renderer.surface();
    const FrameLayout& layout = state.layout;
    surface.fillRect(layout.navRail, PaletteSlot::Panel);
    for (std::size_t i = 0; i < layout.tabs.size(); ++i) {
        const RectF& tab = layout.tabs[i];
        bool current = static_cast<std::size_t>(state.navigation.page) == i;
        if (current) surface.fillRect(tab, PaletteSlot::Highlight);
        surface.outlineRect(tab, PaletteSlot::Border, 1.0f);
        surface.drawText(asciiToUtf16(pageLabel(static_cast<Page>(i))), tab, TextStyle::Body,
                         current ? PaletteSlot::Accent : PaletteSlot::Text);
    }
    const RectF& rail = layout.navRail;
    RectF hints{rail.left + 8, rail.bottom - 64, rail.right - 8, rail.bottom - 8};
    surface.drawText(u"1-9: pages  Ctrl+F: search", hints, TextStyle::Small, PaletteSlot::TextDim);
    surface.drawText(u"T: tree  /: filter", {hints.left, hints.top + 18, hints.right, hints.bottom + 18},
                     TextStyle::Small, PaletteSlot::TextDim);
    surface.drawText(u"Ctrl+T: theme", {hints.left, hints.top + 36, hints.right, hints.bottom + 36},
                     TextStyle::Small, PaletteSlot::TextDim);
}

}  // namespace vtl
