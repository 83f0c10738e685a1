#include "app/gtk/CanvasTiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace vtl::gtk {
namespace {

// A canvas of 300 x 200 pixels (three tiles by two) painted one colour,
// and the tiles appended to a snapshot.
struct TilesFixture {
    static constexpr int width = 300;
    static constexpr int height = 200;

    CanvasTiles tiles;
    cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);

    TilesFixture() {
        // Render node types are registered on first use of any of them.
        g_type_ensure(GSK_TYPE_CAIRO_NODE);
        paint({0, 0, width, height}, 0.0, 0.0, 1.0);
    }
    ~TilesFixture() {
        for (GskRenderNode* node : kept) gsk_render_node_unref(node);
        cairo_surface_destroy(canvas);
    }

    std::vector<GskRenderNode*> kept;

    void paint(RectF rect, double r, double g, double b) {
        cairo_t* context = cairo_create(canvas);
        cairo_set_source_rgb(context, r, g, b);
        cairo_rectangle(context, rect.left, rect.top, rect.width(), rect.height());
        cairo_fill(context);
        cairo_destroy(context);
    }

    // The nodes GTK is handed, in order, kept alive until the fixture ends
    // so that a new node never reuses an old one's address; `shown` gets
    // what they draw.
    std::vector<GskRenderNode*> append(cairo_surface_t* shown = nullptr, int scale = 1) {
        GtkSnapshot* snapshot = gtk_snapshot_new();
        tiles.append(snapshot, canvas, scale);
        GskRenderNode* root = gtk_snapshot_free_to_node(snapshot);
        std::vector<GskRenderNode*> children;
        for (guint i = 0; i < gsk_container_node_get_n_children(root); ++i) {
            children.push_back(gsk_render_node_ref(gsk_container_node_get_child(root, i)));
            kept.push_back(children.back());
        }
        if (shown) {
            cairo_t* context = cairo_create(shown);
            gsk_render_node_draw(root, context);
            cairo_destroy(context);
        }
        gsk_render_node_unref(root);
        return children;
    }
};

std::uint32_t pixel(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
}

TEST(CanvasTilesTest, OnlyTilesAFrameDrewOverAreMadeAgain) {
    TilesFixture f;
    const std::vector<GskRenderNode*> first = f.append();
    ASSERT_EQ(first.size(), 6u);

    f.paint({130, 10, 140, 20}, 1.0, 0.0, 0.0);
    f.tiles.invalidate({130, 10, 140, 20});
    cairo_surface_t* shown = cairo_image_surface_create(CAIRO_FORMAT_RGB24, TilesFixture::width, TilesFixture::height);
    const std::vector<GskRenderNode*> second = f.append(shown);
    ASSERT_EQ(second.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        if (i == 1) {
            EXPECT_NE(second[i], first[i]) << "the tile drawn over";
        } else {
            EXPECT_EQ(second[i], first[i]) << "tile " << i << " is the node GTK already has";
        }
    }
    EXPECT_EQ(pixel(shown, 135, 15), 0xFF0000u) << "the new tile shows the new pixels";
    EXPECT_EQ(pixel(shown, 145, 15), 0x0000FFu);
    EXPECT_EQ(pixel(shown, 290, 190), 0x0000FFu) << "the smaller tiles at the edges are whole";
    cairo_surface_destroy(shown);
}

TEST(CanvasTilesTest, AnAreaOnATileEdgeTouchesOnlyTheTilesItCovers) {
    TilesFixture f;
    const std::vector<GskRenderNode*> first = f.append();
    f.tiles.invalidate({0, 0, 128, 128});
    const std::vector<GskRenderNode*> second = f.append();
    ASSERT_EQ(second.size(), 6u);
    EXPECT_NE(second[0], first[0]);
    for (std::size_t i = 1; i < 6; ++i) EXPECT_EQ(second[i], first[i]) << "tile " << i;
}

TEST(CanvasTilesTest, ANewCanvasSizeMakesEveryTileAgain) {
    TilesFixture f;
    const std::vector<GskRenderNode*> first = f.append();
    cairo_surface_destroy(f.canvas);
    f.canvas = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 200);
    const std::vector<GskRenderNode*> second = f.append();
    ASSERT_EQ(second.size(), 8u);
    for (GskRenderNode* node : second) {
        for (GskRenderNode* old : first) EXPECT_NE(node, old);
    }
}

// A display at scale 2: the canvas holds two device pixels a DIP and draws
// through its device scale, as the window's does. Every tile must show its
// own pixels where they belong, not the canvas shrunk into a corner.
TEST(CanvasTilesTest, AScaledCanvasShowsEachPixelWhereItIs) {
    TilesFixture f;
    cairo_surface_set_device_scale(f.canvas, 2, 2);
    f.paint({0, 0, 150, 100}, 0.0, 0.0, 1.0);
    f.paint({70, 40, 80, 50}, 1.0, 0.0, 0.0);  // DIPs: device pixels 140..160 x 80..100
    // GTK draws the nodes at scale 2 too: a surface of the canvas's pixels.
    cairo_surface_t* shown = cairo_image_surface_create(CAIRO_FORMAT_RGB24, TilesFixture::width, TilesFixture::height);
    cairo_surface_set_device_scale(shown, 2, 2);
    ASSERT_EQ(f.append(shown, 2).size(), 6u);
    EXPECT_EQ(pixel(shown, 150, 90), 0xFF0000u) << "the red square, across the first tile's edge";
    EXPECT_EQ(pixel(shown, 130, 90), 0x0000FFu);
    EXPECT_EQ(pixel(shown, 165, 90), 0x0000FFu);
    EXPECT_EQ(pixel(shown, 75, 45), 0x0000FFu) << "not the square again at half size";
    cairo_surface_destroy(shown);
}

}  // namespace
}  // namespace vtl::gtk
