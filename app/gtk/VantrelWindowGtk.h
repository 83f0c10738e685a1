#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "ui/draw/cairo/CairoBackend.h"

namespace vtl::gtk {

struct WindowSettings {
    int paintIntervalMs;
};

// Builds the window on `application`: a canvas widget whose frames the UI
// paints through `backend` on a GLib timer, and whose key, text, pointer and
// scroll events reach the process-wide UI object in the same units the
// Windows shell hands it.
void buildVantrelWindow(GtkApplication* application, cairo::CairoBackend& backend, WindowSettings settings);

}  // namespace vtl::gtk
