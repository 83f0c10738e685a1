/*
 * Replays recorded draw calls into an in-memory Cairo image and returns its PNG bytes in a string.
 * The string comes back empty when the surface could not be made, the drawing left the context in
 * error, or the write failed.
 */
#include "ui/draw/cairo/CairoPicture.h"

#include "ui/draw/cairo/CairoDrawing.h"

namespace vtl::cairo {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string encodePngWithCairo(const PictureRequest& request) {
    const float scale = request.pixelsPerDip;
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, picturePixels(request.area.width(), scale),
                                   picturePixels(request.area.height(), scale));
    std::string png;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        // The calls keep their DIP coordinates: at 1.5 pixels per DIP, a point 10 DIPs into the
        // area lands on pixel 15.
        cairo_surface_set_device_scale(image, scale, scale);
        cairo_t* context = cairo_create(image);
        // The area's top-left corner is the picture's.
        cairo_translate(context, -request.area.left, -request.area.top);
        CairoDrawing drawing;
        drawing.bind(context, request.palette);
        drawing.clear();
        for (const DrawCall& call : request.calls) replay(call, drawing);
        // A Cairo context keeps its first error, so one check after the replay is enough, made
        // while the context still exists.
        const bool drawn = cairo_status(context) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(context);
        // A write that fails part way may already have appended bytes, so they are dropped.
        if (drawn && cairo_surface_write_to_png_stream(image, appendBytes, &png) != CAIRO_STATUS_SUCCESS) png.clear();
    }
    cairo_surface_destroy(image);
    return png;
}

}  // namespace vtl::cairo
