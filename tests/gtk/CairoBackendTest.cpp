/*
 * Draws a sharp polyline and some empty frames through the Cairo backend, then checks canvas
 * pixels and the answers of beginFrame. The polyline is also recorded in a DrawList, whose
 * callBounds give the damage, so the area repaired and the ink drawn must agree. Drawing sits
 * between a successful beginFrame and endFrame, and the canvas is read after endFrame.
 */
#include "ui/draw/cairo/CairoBackend.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/draw/DrawDamage.h"
#include "ui/draw/DrawList.h"

namespace vtl::cairo {
namespace {

constexpr unsigned width = 120;
constexpr unsigned height = 120;

// The canvas pixel at (x, y) device pixels, as 0xRRGGBB.
std::uint32_t canvasPixel(cairo_surface_t* canvas, int x, int y) {
    // The stride is in bytes, so the row is found on a byte pointer before the cast to 32-bit
    // pixels; callers multiply DIPs by the scale first.
    const unsigned char* row = cairo_image_surface_get_data(canvas) + y * cairo_image_surface_get_stride(canvas);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
}

std::uint32_t rgb(const Color& color) {
    // Adding 0.5 before the truncating cast rounds to the nearest step: 0.5 becomes 128, where
    // plain truncation would give 127.
    const auto channel = [](float value) { return static_cast<std::uint32_t>(value * 255.0f + 0.5f); };
    return channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
}

TEST(CairoBackend, ASharpPeakOfALineStaysInsideItsDamage) {
    const Palette palette = paletteFor(Theme::GreenPhosphor);
    const std::vector<PointF> peak{{40, 100}, {50, 20}, {60, 100}};
    DrawList frame;
    frame.drawPolyline(peak, PaletteSlot::Text, 3.0f);
    const RectF bounds = callBounds(frame.calls(), {0, 0, width, height})[0];
    for (int scale : {1, 2}) {
        auto backend = createCairoBackend();
        backend->setScale(scale);
        backend->resize(width, height);
        ASSERT_TRUE(backend->beginFrame(palette, FrameStart::Clear, {0, 0, width, height}));
        backend->drawPolyline(peak, PaletteSlot::Text, 3.0f);
        backend->endFrame();
        cairo_surface_t* canvas = backend->canvas();
        // Two DIPs below the peak the stroke covers the whole pixel, so the exact colour can be
        // expected without antialiasing.
        EXPECT_EQ(canvasPixel(canvas, 50 * scale, 22 * scale), rgb(palette[PaletteSlot::Text]))
            << "the line below its peak at scale " << scale;
        // A mitred join would reach about twelve DIPs above the peak.
        int stray = 0;
        for (int y = 0; y < static_cast<int>(bounds.top) * scale; ++y) {
            for (int x = 0; x < static_cast<int>(width) * scale; ++x) {
                if (canvasPixel(canvas, x, y) != rgb(palette[PaletteSlot::Background])) ++stray;
            }
        }
        EXPECT_EQ(stray, 0) << "pixels above the line's damage at scale " << scale;
    }
}

TEST(CairoBackend, ARepairNeedsTheKeptPixelsOfAWholeFrame) {
    const Palette palette = paletteFor(Theme::GreenPhosphor);
    auto backend = createCairoBackend();
    backend->resize(width, height);
    EXPECT_FALSE(backend->beginFrame(palette, FrameStart::KeepContents, {10, 10, 20, 20})) << "nothing kept yet";
    // An empty Clear frame over the full size is enough for the next KeepContents frame to be
    // accepted.
    ASSERT_TRUE(backend->beginFrame(palette, FrameStart::Clear, {0, 0, width, height}));
    backend->endFrame();
    ASSERT_TRUE(backend->beginFrame(palette, FrameStart::KeepContents, {10, 10, 20, 20}));
    backend->endFrame();
    EXPECT_TRUE(backend->keepsContents());
    backend->setScale(2);
    EXPECT_FALSE(backend->beginFrame(palette, FrameStart::KeepContents, {10, 10, 20, 20})) << "a new scale";
}

}  // namespace
}  // namespace vtl::cairo
