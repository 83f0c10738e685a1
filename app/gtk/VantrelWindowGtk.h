#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "ui/draw/cairo/CairoBackend.h"

namespace vtl::gtk {

struct WindowSettings {
    int updateIntervalMs;
};

// Builds the window on `application`: a canvas widget whose frames the UI
// paints through `backend` when the UI asks to be woken (paced by GTK's
// frame clock) and after each event, and whose key, text, pointer and
// scroll events reach the process-wide UI object in the same units the
// Windows shell hands it.
void buildVantrelWindow(GtkApplication* application, cairo::CairoBackend& backend, WindowSettings settings);

}  // namespace vtl::gtk
