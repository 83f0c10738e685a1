/*
 * Paints the navigation rail from the rectangles in state.layout, which DrawFrame computes just
 * before: the panel, a tab for each page with the current one highlighted, and the key hints
 * stacked against the bottom edge.
 */
#include <iterator>

#include "ui/draw/Graphics.h"
#include "ui/frame/Ui.h"
#include "ui/text/TextUtf16.h"

namespace vtl {

void Ui::DrawNavigationRail() {
    IDrawSurface& surface = renderer.surface();
    const FrameLayout& layout = state.layout;
    surface.fillRect(layout.navRail, PaletteSlot::Panel);
    for (std::size_t i = 0; i < layout.tabs.size(); ++i) {
        const RectF& tab = layout.tabs[i];
        // A tab's index is its Page value. Click casts the same way, so the tabs must stay in the
        // order of the enum.
        bool current = static_cast<std::size_t>(state.navigation.page) == i;
        if (current) surface.fillRect(tab, PaletteSlot::Highlight);
        surface.outlineRect(tab, PaletteSlot::Border, 1.0f);
        DrawLabel(surface, asciiToUtf16(pageLabel(static_cast<Page>(i))), tab, 8, TextStyle::Body,
                  current ? PaletteSlot::Accent : PaletteSlot::Text);
    }
    // Short lines: the rail is 170 DIPs wide, and the monospaced faces that
    // stand in for the Windows one run 0.6 em a character.
    static constexpr const char16_t* hints[] = {u"1-9: pages",  u"Ctrl+F: search", u"T: tree  /: filter",
                                                u"Space: pause", u"F5: refresh",    u"Ctrl+T: theme"};
    constexpr float hintHeight = 18;
    const RectF& rail = layout.navRail;
    // Measured up from the bottom: six hints of 18 take 108, so on a rail ending at 800 the first
    // starts at 682 and the last ends at 790. Another hint moves the block up.
    float top = rail.bottom - 10 - hintHeight * static_cast<float>(std::size(hints));
    for (const char16_t* hint : hints) {
        surface.drawText(hint, {rail.left + 8, top, rail.right - 8, top + hintHeight}, TextStyle::Small,
                         PaletteSlot::TextDim);
        top += hintHeight;
    }
}

}  // namespace vtl
