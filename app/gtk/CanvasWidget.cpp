/*
 * A GtkWidget subclass that draws nothing itself: GTK's snapshot and size-allocate calls are
 * forwarded to plain function pointers kept in the instance, together with the owner's data
 * pointer. createCanvasWidget stores those pointers only after the object is built, so instance
 * init leaves them empty and both forwarders test for null. The last size is kept to filter out
 * repeats.
 */
#include "app/gtk/CanvasWidget.h"

namespace {

struct VantrelCanvas {
    GtkWidget parent;
    vtl::gtk::CanvasCallbacks callbacks;
    int width;
    int height;
};

struct VantrelCanvasClass {
    GtkWidgetClass parent;
};

G_DEFINE_TYPE(VantrelCanvas, vantrel_canvas, GTK_TYPE_WIDGET)

VantrelCanvas* asCanvas(GtkWidget* widget) {
    return G_TYPE_CHECK_INSTANCE_CAST(widget, vantrel_canvas_get_type(), VantrelCanvas);
}

void canvasSnapshot(GtkWidget* widget, GtkSnapshot* snapshot) {
    const vtl::gtk::CanvasCallbacks& callbacks = asCanvas(widget)->callbacks;
    if (callbacks.snapshot) {
        callbacks.snapshot(snapshot, gtk_widget_get_width(widget), gtk_widget_get_height(widget), callbacks.data);
    }
}

// GTK allocates again on every layout pass; only a new size is news.
void canvasAllocated(GtkWidget* widget, int width, int height, int) {
    VantrelCanvas* canvas = asCanvas(widget);
    if (width == canvas->width && height == canvas->height) return;
    // Stored before the call, so a callback that leads to another allocation of the same size ends
    // at the test above.
    canvas->width = width;
    canvas->height = height;
    if (canvas->callbacks.resized) canvas->callbacks.resized(width, height, canvas->callbacks.data);
}

void vantrel_canvas_class_init(VantrelCanvasClass* canvasClass) {
    GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(canvasClass);
    widgetClass->snapshot = canvasSnapshot;
    widgetClass->size_allocate = canvasAllocated;
}

void vantrel_canvas_init(VantrelCanvas* canvas) {
    canvas->callbacks = {};
    // No allocated size is negative, so the first allocation counts as a change, even one of 0 x
    // 0.
    canvas->width = -1;
    canvas->height = -1;
    gtk_widget_set_focusable(GTK_WIDGET(canvas), TRUE);
    gtk_widget_set_hexpand(GTK_WIDGET(canvas), TRUE);
    gtk_widget_set_vexpand(GTK_WIDGET(canvas), TRUE);
}

}  // namespace

namespace vtl::gtk {

GtkWidget* createCanvasWidget(CanvasCallbacks callbacks) {
    auto* canvas = static_cast<VantrelCanvas*>(g_object_new(vantrel_canvas_get_type(), nullptr));
    canvas->callbacks = callbacks;
    return GTK_WIDGET(canvas);
}

}  // namespace vtl::gtk
