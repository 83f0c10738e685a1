#pragma once

#include <array>
#include <cstdint>

#include "core/AppConfig.h"

namespace vtl {

struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    friend bool operator==(const Color&, const Color&) = default;
};

// The twelve named colours every page draws with; pages name a slot, never a
// colour, so a theme change repaints everything.
enum class PaletteSlot : std::uint8_t {
    Background = 0,
    Panel,
    Text,
    TextDim,
    Accent,
    Good,
    Warning,
    Critical,
    Highlight,
    Series,
    SeriesAlt,
    Border,
};

inline constexpr std::size_t paletteSlotCount = 12;

struct Palette {
    std::array<Color, paletteSlotCount> slots;

    const Color& operator[](PaletteSlot slot) const { return slots[static_cast<std::size_t>(slot)]; }

    friend bool operator==(const Palette&, const Palette&) = default;
};

// An opaque colour from 0xRRGGBB, each byte divided by 255.
Color colorFromRgb(std::uint32_t rgb);

// The theme's palette; a value outside 1 to 3 gives green-phosphor.
const Palette& paletteFor(Theme theme);

}  // namespace vtl
