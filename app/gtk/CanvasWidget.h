#pragma once

#include <gtk/gtk.h>

namespace vtl::gtk {

// What a canvas widget asks of its owner, on GTK's main thread.
struct CanvasCallbacks {
    // Appends what the widget shows, `width` x `height` DIPs.
    void (*snapshot)(GtkSnapshot* snapshot, int width, int height, gpointer data);
    // The widget was given a new size.
    void (*resized)(int width, int height, gpointer data);
    gpointer data;
};

// A focusable widget that fills its window and shows whatever its owner
// appends: a window drawn by the UI instead of built of GTK's widgets.
// gtk_widget_queue_draw asks it for a new snapshot.
GtkWidget* createCanvasWidget(CanvasCallbacks callbacks);

}  // namespace vtl::gtk
