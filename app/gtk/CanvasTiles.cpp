#include "app/gtk/CanvasTiles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace vtl::gtk {

namespace {

// Device pixels on a side: a changed figure sends little, a whole window
// is a hundred nodes or so.
constexpr int tileSize = 128;

}  // namespace

CanvasTiles::~CanvasTiles() { dropNodes(); }

void CanvasTiles::dropNodes() {
    for (GskRenderNode*& node : nodes_) {
        if (node) gsk_render_node_unref(node);
        node = nullptr;
    }
}

void CanvasTiles::reset(int width, int height, int scale) {
    dropNodes();
    width_ = width;
    height_ = height;
    scale_ = scale;
    columns_ = (width + tileSize - 1) / tileSize;
    rows_ = (height + tileSize - 1) / tileSize;
    nodes_.assign(static_cast<std::size_t>(columns_ * rows_), nullptr);
}

void CanvasTiles::dropTilesUnder(const RectF& area) {
    const auto pixel = [this](float dips) { return dips * static_cast<float>(scale_); };
    // Tiles holding any pixel from the first the area touches to the last.
    const int left = std::max(0, static_cast<int>(std::floor(pixel(area.left))) / tileSize);
    const int top = std::max(0, static_cast<int>(std::floor(pixel(area.top))) / tileSize);
    const int right = std::min(columns_, (static_cast<int>(std::ceil(pixel(area.right))) - 1) / tileSize + 1);
    const int bottom = std::min(rows_, (static_cast<int>(std::ceil(pixel(area.bottom))) - 1) / tileSize + 1);
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) {
            GskRenderNode*& node = nodes_[static_cast<std::size_t>(row * columns_ + column)];
            if (node) gsk_render_node_unref(node);
            node = nullptr;
        }
    }
}

GskRenderNode* CanvasTiles::makeTile(cairo_surface_t* canvas, int column, int row) const {
    const auto scale = static_cast<float>(scale_);
    const int left = column * tileSize, top = row * tileSize;
    const int width = std::min(tileSize, width_ - left), height = std::min(tileSize, height_ - top);
    // The tile's pixels are copied out now. Handed the canvas itself, the
    // node would keep a copy-on-write snapshot of all of it, and the next
    // frame's first stroke would copy the whole window. Copied as bytes,
    // row by row: painted through cairo, the canvas's device scale would
    // shrink a scaled display's picture into the tile's corner.
    cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(pixels);
    const unsigned char* from = cairo_image_surface_get_data(canvas);
    unsigned char* to = cairo_image_surface_get_data(pixels);
    const int fromStride = cairo_image_surface_get_stride(canvas), toStride = cairo_image_surface_get_stride(pixels);
    constexpr int bytesPerPixel = 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(to + static_cast<std::ptrdiff_t>(y) * toStride,
                    from + static_cast<std::ptrdiff_t>(top + y) * fromStride + left * bytesPerPixel,
                    static_cast<std::size_t>(width * bytesPerPixel));
    }
    cairo_surface_mark_dirty(pixels);

    const graphene_rect_t bounds =
        GRAPHENE_RECT_INIT(static_cast<float>(left) / scale, static_cast<float>(top) / scale,
                           static_cast<float>(width) / scale, static_cast<float>(height) / scale);
    GskRenderNode* node = gsk_cairo_node_new(&bounds);
    cairo_t* tile = gsk_cairo_node_get_draw_context(node);
    // The node's context is in DIPs; the tile's pixels are device pixels.
    cairo_translate(tile, bounds.origin.x, bounds.origin.y);
    cairo_scale(tile, 1.0 / scale_, 1.0 / scale_);
    cairo_set_source_surface(tile, pixels, 0, 0);
    cairo_set_operator(tile, CAIRO_OPERATOR_SOURCE);
    cairo_paint(tile);
    cairo_destroy(tile);
    cairo_surface_destroy(pixels);
    return node;
}

void CanvasTiles::append(GtkSnapshot* snapshot, cairo_surface_t* canvas, int scale) {
    if (canvas == nullptr) return;
    cairo_surface_flush(canvas);
    const int width = cairo_image_surface_get_width(canvas), height = cairo_image_surface_get_height(canvas);
    if (width != width_ || height != height_ || scale != scale_) reset(width, height, scale);
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            GskRenderNode*& node = nodes_[static_cast<std::size_t>(row * columns_ + column)];
            if (!node) node = makeTile(canvas, column, row);
            gtk_snapshot_append_node(snapshot, node);
        }
    }
}

}  // namespace vtl::gtk
