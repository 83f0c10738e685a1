/*
 * Draws small scenes through the Cairo backend and the PNG encoder and checks the pixels that come
 * out. The backend tests follow its order of calls: scale and size first, then a beginFrame that
 * must succeed, drawing, endFrame, and only then a look at the canvas. The picture tests record
 * one shared scene in a draw list, encode an area of it, and decode the bytes through an in-memory
 * reader. The last test replays that same list into a backend, so both images come from identical
 * calls.
 */
#include "ui/draw/cairo/CairoBackend.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ui/draw/DrawDamage.h"
#include "ui/draw/DrawList.h"
#include "ui/draw/cairo/CairoPicture.h"

namespace vtl::cairo {
namespace {

// In DIPs; at scale 2 the canvas scanned below is 240 pixels a side.
constexpr unsigned width = 120;
constexpr unsigned height = 120;

// The canvas pixel at (x, y) device pixels, as 0xRRGGBB.
std::uint32_t canvasPixel(cairo_surface_t* canvas, int x, int y) {
    // The stride counts bytes, so the row is found before the cast to 32-bit pixels. The mask
    // drops the top byte, which carries no colour.
    const unsigned char* row = cairo_image_surface_get_data(canvas) + y * cairo_image_surface_get_stride(canvas);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
}

std::uint32_t rgb(const Color& color) {
    // Adding a half rounds to nearest: 0.5 becomes 128. A channel must lie in 0..1, or it would
    // spill into its neighbour's bits.
    const auto channel = [](float value) { return static_cast<std::uint32_t>(value * 255.0f + 0.5f); };
    return channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
}

TEST(CairoBackend, ASharpPeakOfALineStaysInsideItsDamage) {
    const Palette palette = paletteFor(Theme::GreenPhosphor);
    // Each side runs 10 across and 80 down, so a mitre would be about 8 line widths long. That is
    // under Cairo's default limit of 10, which would therefore not cut it to a bevel.
    const std::vector<PointF> peak{{40, 100}, {50, 20}, {60, 100}};
    DrawList frame;
    frame.drawPolyline(peak, PaletteSlot::Text, 3.0f);
    // The list is only measured here, never replayed; the same polyline is drawn directly below.
    const RectF bounds = callBounds(frame.calls(), {0, 0, width, height})[0];
    for (int scale : {1, 2}) {
        auto backend = createCairoBackend();
        backend->setScale(scale);
        backend->resize(width, height);
        ASSERT_TRUE(backend->beginFrame(palette, FrameStart::Clear, {0, 0, width, height}));
        backend->drawPolyline(peak, PaletteSlot::Text, 3.0f);
        backend->endFrame();
        cairo_surface_t* canvas = backend->canvas();
        EXPECT_EQ(canvasPixel(canvas, 50 * scale, 22 * scale), rgb(palette[PaletteSlot::Text]))
            << "the line below its peak at scale " << scale;
        // A mitred join would reach about twelve DIPs above the peak.
        int stray = 0;
        // The cast drops any fraction before scaling, so a row the damage only partly covers is
        // not counted as stray.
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
    ASSERT_TRUE(backend->beginFrame(palette, FrameStart::Clear, {0, 0, width, height}));
    backend->endFrame();
    ASSERT_TRUE(backend->beginFrame(palette, FrameStart::KeepContents, {10, 10, 20, 20}));
    backend->endFrame();
    EXPECT_TRUE(backend->keepsContents());
    // The size stays the same, so the scale alone must make the kept pixels unusable.
    backend->setScale(2);
    EXPECT_FALSE(backend->beginFrame(palette, FrameStart::KeepContents, {10, 10, 20, 20})) << "a new scale";
}

// Reads PNG bytes back as Cairo reads a file.
struct PngReader {
    const std::string& bytes;
    std::size_t offset = 0;

    static cairo_status_t read(void* closure, unsigned char* data, unsigned int length) {
        auto* reader = static_cast<PngReader*>(closure);
        // The offset never passes the size, so the subtraction cannot wrap. A short read fails and
        // leaves the offset where it was.
        if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, reader->bytes.data() + reader->offset, length);
        reader->offset += length;
        return CAIRO_STATUS_SUCCESS;
    }
};

// A piece of a frame: a panel with a border, a label, a grid line and a
// line graph, partly outside the area the picture shows.
DrawList chartPiece() {
    DrawList piece;
    piece.fillRect({10, 20, 110, 80}, PaletteSlot::Panel);
    piece.outlineRect({10, 20, 110, 80}, PaletteSlot::Border, 1.0f);
    piece.drawText(u"CPU HISTORY", {14, 22, 108, 40}, TextStyle::Body, PaletteSlot::Accent);
    piece.pushClip({12, 40, 108, 78});
    piece.drawLine({12, 60}, {108, 60}, PaletteSlot::Border, 1.0f);
    const std::vector<PointF> line{{0, 78}, {40, 44}, {70, 70}, {118, 50}};
    // Its ends at x 0 and 118 lie outside the clip of 12 to 108, so the clip has to cut both.
    piece.drawPolyline(line, PaletteSlot::Series, 1.4f);
    piece.popClip();
    return piece;
}

TEST(CairoPicture, APictureDecodesToTheAreaAtTheWindowsScale) {
    const DrawList piece = chartPiece();
    const RectF area{10, 20, 110, 80};
    for (const float scale : {1.0f, 1.5f}) {
        const std::string png = encodePngWithCairo({piece.calls(), area, scale, paletteFor(Theme::Blue)});
        ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << "at scale " << scale;
        // The reader holds a reference, so the string must outlive the decoding.
        PngReader reader{png};
        cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(&PngReader::read, &reader);
        ASSERT_EQ(cairo_surface_status(decoded), CAIRO_STATUS_SUCCESS);
        // The area is 100 by 60 DIPs: 150 by 90 pixels at scale 1.5.
        EXPECT_EQ(cairo_image_surface_get_width(decoded), static_cast<int>(100 * scale));
        EXPECT_EQ(cairo_image_surface_get_height(decoded), static_cast<int>(60 * scale));
        cairo_surface_destroy(decoded);
    }
}

// The picture is the window's pixels of its area: the same calls through the
// same drawing, only into another image.
TEST(CairoPicture, APictureHoldsTheWindowsPixelsOfItsArea) {
    const Palette palette = paletteFor(Theme::Amber);
    const DrawList piece = chartPiece();
    auto window = createCairoBackend();
    window->resize(width, height);
    ASSERT_TRUE(window->beginFrame(palette, FrameStart::Clear, {0, 0, width, height}));
    for (const DrawCall& call : piece.calls()) replay(call, *window);
    window->endFrame();

    const RectF area{10, 20, 110, 80};
    const std::string png = encodePngWithCairo({piece.calls(), area, 1.0f, palette});
    PngReader reader{png};
    cairo_surface_t* picture = cairo_image_surface_create_from_png_stream(&PngReader::read, &reader);
    ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
    int differing = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
            // The picture's origin is the area's corner, so its (0, 0) is the window's (10, 20).
            if (canvasPixel(picture, x, y) != canvasPixel(window->canvas(), x + 10, y + 20)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    // Two equally blank images would also match. This is (60, 50) in the window, below the label's
    // box and above the grid line at 60 and the graph, which passes near 61.
    EXPECT_EQ(canvasPixel(picture, 50, 30), rgb(palette[PaletteSlot::Panel])) << "inside the panel, beside the label";
    cairo_surface_destroy(picture);
}

}  // namespace
}  // namespace vtl::cairo
