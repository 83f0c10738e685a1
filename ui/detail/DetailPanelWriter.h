#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/detail/DetailState.h"
#include "ui/draw/DrawSurface.h"

namespace vtl {

// Writes the detail panel top to bottom: a title, then one line after
// another, and collects the action buttons of the bottom row into the state,
// where the click that follows finds them.
class DetailPanelWriter {
public:
    DetailPanelWriter(IDrawSurface& surface, DetailState& detail);

    void title(std::u16string_view text);
    void line(std::u16string_view text, PaletteSlot slot = PaletteSlot::Text);
    // The lines in the room left above the message and the buttons, scrolled
    // by the state's list scroll; the wheel over them scrolls them.
    void scrolledLines(const std::vector<std::u16string>& lines, PaletteSlot slot = PaletteSlot::Text);
    // A button on the bottom row, `offset` right of where the text starts;
    // beyond the fourth nothing is added.
    void button(std::u16string label, float offset, float width);

private:
    IDrawSurface& surface_;
    DetailState& detail_;
    float x_;
    float y_;
};

}  // namespace vtl
