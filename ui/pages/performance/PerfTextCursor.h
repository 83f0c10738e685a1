#pragma once

#include <string_view>

#include "ui/draw/DrawSurface.h"

namespace vtl {

// The Performance page's lines of text, drawn downward from a cursor: each
// line 20 high on a 22 pitch, a heading 28 high on a 36 pitch, all reaching
// to 10 short of the content's right edge (text runs on past it rather than
// wrapping).
struct PerfTextCursor {
    IDrawSurface& surface;
    RectF content;
    float x = content.left + 14;
    float y = content.top + 12;

    void text(std::u16string_view line) { draw(line, TextStyle::Body, PaletteSlot::Text, 20, 22); }
    void dim(std::u16string_view line) { draw(line, TextStyle::Body, PaletteSlot::TextDim, 20, 22); }
    void heading(std::u16string_view line) { draw(line, TextStyle::Heading, PaletteSlot::Accent, 28, 36); }
    // Where the page's meters end, leaving room for the figures beside them.
    float meterRight() const { return content.right - 300; }

private:
    void draw(std::u16string_view line, TextStyle style, PaletteSlot slot, float height, float pitch) {
        surface.drawText(line, {x, y, content.right - 10, y + height}, style, slot);
        y += pitch;
    }
};

}  // namespace vtl
