#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "ui/draw/Geometry.h"

namespace vtl::gtk {

// The window's image handed to GTK as a grid of tiles. A tile is made again
// only after a frame drew over it; every other tile is the very node GTK
// was given before, so GTK finds it unchanged and sends the display only
// the tiles that changed. UI thread only.
class CanvasTiles {
public:
    CanvasTiles() = default;
    ~CanvasTiles();
    CanvasTiles(const CanvasTiles&) = delete;
    CanvasTiles& operator=(const CanvasTiles&) = delete;

    // A frame drew inside `area` (DIPs): the tiles under it are made again
    // when next shown. A mark per tile, so however many frames a hidden
    // window draws, nothing piles up.
    void invalidate(const RectF& area) { dropTilesUnder(area); }
    // Appends the image `canvas` (`scale` device pixels to a DIP) as tiles.
    void append(GtkSnapshot* snapshot, cairo_surface_t* canvas, int scale);

private:
    void reset(int width, int height, int scale);
    void dropNodes();
    void dropTilesUnder(const RectF& area);
    GskRenderNode* makeTile(cairo_surface_t* canvas, int column, int row) const;

    std::vector<GskRenderNode*> nodes_;
    int width_ = 0;
    int height_ = 0;
    int scale_ = 0;
    int columns_ = 0;
    int rows_ = 0;
};

}  // namespace vtl::gtk
