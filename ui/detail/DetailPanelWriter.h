#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/detail/DetailState.h"
#include "ui/draw/DrawSurface.h"

namespace vtl {

// The panel's size, and the distance from one row of buttons to the next.
inline constexpr float kDetailPanelWidth = 620;
inline constexpr float kDetailPanelHeight = 460;
inline constexpr float kDetailButtonRowStep = 36;

// Writes the detail panel top to bottom: a title, then one line after
// another, and collects the action buttons of the bottom row into the state,
// where the click that follows finds them.
class DetailPanelWriter {
public:
    DetailPanelWriter(IDrawSurface& surface, DetailState& detail);

    void title(std::u16string_view text);
    void line(std::u16string_view text, PaletteSlot slot = PaletteSlot::Text);
    // The lines in the room left above the buttons and their message,
    // scrolled by the state's list scroll; the wheel over them scrolls them.
    void scrolledLines(const std::vector<std::u16string>& lines, PaletteSlot slot = PaletteSlot::Text);
    // How many rows of buttons the panel will have, so that the lines above
    // leave room for them (one unless said).
    void reserveButtonRows(int rows) { buttonRows_ = rows; }
    // A button `offset` right of where the text starts, on the bottom row or
    // `row` rows above it; once the state's buttons are all used nothing is
    // added.
    void button(std::u16string label, float offset, float width, int row = 0, bool on = true);

private:
    void copyable(std::u16string_view text);

    IDrawSurface& surface_;
    DetailState& detail_;
    float x_;
    float y_;
    int buttonRows_ = 1;
};

}  // namespace vtl
