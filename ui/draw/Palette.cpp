/*
 * Turns a table of 0xRRGGBB numbers into one ready palette per theme when the program starts and
 * hands out references to them, so asking for a palette costs only an index check.
 */
#include "ui/draw/Palette.h"

namespace vtl {

Color colorFromRgb(std::uint32_t rgb) {
    // The shift brings the wanted byte to the bottom and the mask drops the rest: 0xE6C84A gives
    // 0xE6 = 230 for red, so 230 / 255, about 0.90.
    auto channel = [rgb](int shift) { return static_cast<float>((rgb >> shift) & 0xFFu) / 255.0f; };
    return {channel(16), channel(8), channel(0), 1.0f};
}

namespace {

Palette paletteOf(const std::array<std::uint32_t, paletteSlotCount>& rgb) {
    Palette palette;
    for (std::size_t i = 0; i < paletteSlotCount; ++i) palette.slots[i] = colorFromRgb(rgb[i]);
    return palette;
}

// Slot order: background, panel, text, textDim, accent, good, warning,
// critical, highlight, series, seriesAlt, border.
const std::array<Palette, 4> palettes = {
    paletteOf({0x0A140A, 0x102410, 0x33FF66, 0x448855, 0x99EEBB, 0x33FF66, 0xE6C84A, 0xFF5555, 0x1A3D1A,
               0x33FF66, 0x77DD99, 0x1E3D1E}),
    paletteOf({0x140D05, 0x241705, 0xFFB84D, 0x8A6A35, 0xFFD899, 0xD8B84D, 0xFFD24D, 0xFF6A4D, 0x3A2A0D,
               0xFFB84D, 0xFFD899, 0x3D2D0E}),
    paletteOf({0xF4F6F8, 0xFFFFFF, 0x1A222B, 0x6B7885, 0x1A6FB5, 0x1E8E4D, 0xC98A1A, 0xCC3333, 0xD8E8F5,
               0x1A6FB5, 0x5AA9DD, 0xC8D2DA}),
    paletteOf({0x06101E, 0x0C1A30, 0x9FD0FF, 0x4A6A8A, 0x5AB8FF, 0x66D999, 0xFFCC55, 0xFF6666, 0x12283F,
               0x5AB8FF, 0x9FD0FF, 0x1A2C44}),
};

}  // namespace

const Palette& paletteFor(Theme theme) {
    auto index = static_cast<std::int32_t>(theme);
    // The theme's numeric value is the row number, so the rows above must keep that order.
    return palettes[index >= 1 && index <= 3 ? static_cast<std::size_t>(index) : 0];
}

}  // namespace vtl
