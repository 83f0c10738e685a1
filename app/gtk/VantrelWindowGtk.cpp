#include "app/gtk/VantrelWindowGtk.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "app/gtk/CanvasTiles.h"
#include "app/gtk/CanvasWidget.h"
#include "app/gtk/KeyMapGtk.h"
#include "ui/text/TextUtf16.h"
#include "ui/frame/Ui.h"

namespace vtl::gtk {

namespace {

constexpr const char* iconName = "vantrel";
constexpr int windowWidth = 1180;
constexpr int windowHeight = 760;
// One notch of a wheel, in the units the UI's scrolling takes.
constexpr double wheelUnitsPerStep = 120.0;

// Everything here runs on GTK's main thread, the UI thread.
struct WindowContext {
    explicit WindowContext(cairo::CairoBackend& drawing) : backend(&drawing) {}
    cairo::CairoBackend* backend;
    GtkWidget* area = nullptr;
    GtkIMContext* inputMethod = nullptr;
    // Runs out when the UI asked to be woken; it then asks the frame clock
    // for an update, which a hidden window's clock never gives.
    guint wakeTimer = 0;
    GdkFrameClock* frameClock = nullptr;
    gulong updateHandler = 0;
    CanvasTiles tiles;
};

int coordinate(double value) { return static_cast<int>(std::lround(value)); }

// False while the window is minimised; nothing is drawn then.
bool windowShown(GtkWidget* area) {
    GtkNative* native = gtk_widget_get_native(area);
    GdkSurface* surface = native ? gtk_native_get_surface(native) : nullptr;
    if (surface == nullptr || !GDK_IS_TOPLEVEL(surface)) return true;
    return (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED) == 0;
}

gboolean wakeUp(gpointer data) {
    auto* context = static_cast<WindowContext*>(data);
    context->wakeTimer = 0;
    if (context->frameClock) gdk_frame_clock_request_phase(context->frameClock, GDK_FRAME_CLOCK_PHASE_UPDATE);
    return G_SOURCE_REMOVE;
}

void wakeAfter(WindowContext* context, int waitMs) {
    if (context->wakeTimer) g_source_remove(context->wakeTimer);
    context->wakeTimer = g_timeout_add(static_cast<guint>(waitMs), wakeUp, context);
}

// After every event handed to the UI and at each update of the frame clock:
// the UI decides whether a tick is due and whether to build a frame, and
// GTK is asked to show the frame only when it changed pixels. A frame may
// throw (memory exhaustion); it is given up and the next wake draws again.
void update(WindowContext* context) {
    Ui& ui = Ui::instance();
    context->backend->setVisible(windowShown(context->area));
    const std::int64_t presentedBefore = ui.renderer.stats.framesPresented;
    int waitMs = 100;
    try {
        waitMs = ui.Update();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "render exception: %s\n", error.what());
    }
    wakeAfter(context, waitMs);
    if (ui.renderer.stats.framesPresented == presentedBefore) return;
    for (const RectF& area : context->backend->takeDamage()) context->tiles.invalidate(area);
    gtk_widget_queue_draw(context->area);
}

void frameClockUpdate(GdkFrameClock*, gpointer data) { update(static_cast<WindowContext*>(data)); }

// The frame clock exists from realisation on: from then, every wake-up goes
// through it, so frames follow the display and stop while it shows nothing.
void realized(GtkWidget* area, gpointer data) {
    auto* context = static_cast<WindowContext*>(data);
    context->frameClock = gtk_widget_get_frame_clock(area);
    context->updateHandler = g_signal_connect(context->frameClock, "update", G_CALLBACK(frameClockUpdate), context);
    gdk_frame_clock_request_phase(context->frameClock, GDK_FRAME_CLOCK_PHASE_UPDATE);
}

void unrealized(GtkWidget*, gpointer data) {
    auto* context = static_cast<WindowContext*>(data);
    if (context->frameClock) g_signal_handler_disconnect(context->frameClock, context->updateHandler);
    context->frameClock = nullptr;
}

void showFrame(GtkSnapshot* snapshot, int, int, gpointer data) {
    auto* context = static_cast<WindowContext*>(data);
    context->tiles.append(snapshot, context->backend->canvas(), context->backend->scale());
}

void resized(int width, int height, gpointer data) {
    auto* context = static_cast<WindowContext*>(data);
    context->backend->setScale(gtk_widget_get_scale_factor(context->area));
    Ui::instance().Resize(static_cast<unsigned>(width), static_cast<unsigned>(height));
    update(context);
}

// Moved to a display of another scale: the frame is drawn again at its
// pixel density.
void scaleChanged(GObject* area, GParamSpec*, gpointer data) {
    auto* context = static_cast<WindowContext*>(data);
    context->backend->setScale(gtk_widget_get_scale_factor(GTK_WIDGET(area)));
    Ui::instance().PixelsLost();
    update(context);
}

// The key first, then whatever text it types, the order Windows sends them.
gboolean keyPressed(GtkEventControllerKey* controller, guint keyValue, guint, GdkModifierType state, gpointer data) {
    auto* context = static_cast<WindowContext*>(data);
    if (const unsigned key = virtualKeyFor(keyValue)) {
        Ui::instance().KeyDown(key, (state & GDK_CONTROL_MASK) != 0);
    }
    gtk_im_context_filter_keypress(context->inputMethod,
                                   gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(controller)));
    update(context);
    return TRUE;
}

void keyReleased(GtkEventControllerKey* controller, guint, guint, GdkModifierType, gpointer data) {
    auto* context = static_cast<WindowContext*>(data);
    gtk_im_context_filter_keypress(context->inputMethod,
                                   gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(controller)));
}

void textCommitted(GtkIMContext*, const char* text, gpointer data) {
    for (char16_t unit : toUtf16(text)) Ui::instance().CharTyped(unit);
    update(static_cast<WindowContext*>(data));
}

void pointerMoved(GtkEventControllerMotion*, double x, double y, gpointer data) {
    Ui::instance().PointerMove(coordinate(x), coordinate(y));
    update(static_cast<WindowContext*>(data));
}

void pointerLeft(GtkEventControllerMotion*, gpointer data) {
    Ui::instance().PointerLeave();
    update(static_cast<WindowContext*>(data));
}

// The click gesture holds the pointer from press to release, so a drag that
// ends outside the window still ends here.
void buttonPressed(GtkGestureClick*, int, double x, double y, gpointer data) {
    auto* context = static_cast<WindowContext*>(data);
    gtk_widget_grab_focus(context->area);
    Ui::instance().Click(coordinate(x), coordinate(y));
    update(context);
}

void buttonReleased(GtkGestureClick*, int, double x, double y, gpointer data) {
    Ui::instance().ButtonUp(coordinate(x), coordinate(y));
    update(static_cast<WindowContext*>(data));
}

// Another grab took the pointer mid-drag: the drag ends as it would on a
// lost mouse capture.
void gestureCancelled(GtkGesture*, GdkEventSequence*, gpointer data) {
    Ui& ui = Ui::instance();
    if (ui.state.historyView.dragging) ui.ButtonUp(0, 0);
    update(static_cast<WindowContext*>(data));
}

// Smooth (touchpad) deltas are fractions of a step and scale the same way;
// GTK counts down as positive, Windows' wheel counts away from the user.
gboolean scrolled(GtkEventControllerScroll*, double, double dy, gpointer data) {
    const int delta = static_cast<int>(std::lround(-dy * wheelUnitsPerStep));
    if (delta != 0) Ui::instance().Wheel(delta);
    update(static_cast<WindowContext*>(data));
    return TRUE;
}

void windowDestroyed(GtkWidget*, gpointer data) {
    auto* context = static_cast<WindowContext*>(data);
    if (context->wakeTimer) g_source_remove(context->wakeTimer);
    // The canvas may be unrealised after this: nothing of it may reach the
    // context any more.
    unrealized(context->area, context);
    g_signal_handlers_disconnect_by_data(context->area, context);
    gtk_im_context_set_client_widget(context->inputMethod, nullptr);
    g_object_unref(context->inputMethod);
    delete context;
}

// The icon lies in an icon theme folder, icons/hicolor/, beside the
// program, and is found by name like any icon of the desktop's theme.
void useProgramIcon(GtkWidget* window) {
    char* program = g_file_read_link("/proc/self/exe", nullptr);
    if (program != nullptr) {
        char* folder = g_path_get_dirname(program);
        char* icons = g_build_filename(folder, "icons", nullptr);
        gtk_icon_theme_add_search_path(gtk_icon_theme_get_for_display(gtk_widget_get_display(window)), icons);
        g_free(icons);
        g_free(folder);
        g_free(program);
    }
    gtk_window_set_icon_name(GTK_WINDOW(window), iconName);
}

void attachInput(WindowContext* context) {
    GtkWidget* area = context->area;
    GtkEventController* keys = gtk_event_controller_key_new();
    g_signal_connect(keys, "key-pressed", G_CALLBACK(keyPressed), context);
    g_signal_connect(keys, "key-released", G_CALLBACK(keyReleased), context);
    gtk_widget_add_controller(area, keys);
    g_signal_connect(context->inputMethod, "commit", G_CALLBACK(textCommitted), context);

    GtkEventController* motion = gtk_event_controller_motion_new();
    g_signal_connect(motion, "motion", G_CALLBACK(pointerMoved), context);
    g_signal_connect(motion, "leave", G_CALLBACK(pointerLeft), context);
    gtk_widget_add_controller(area, motion);

    GtkGesture* click = gtk_gesture_click_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), GDK_BUTTON_PRIMARY);
    g_signal_connect(click, "pressed", G_CALLBACK(buttonPressed), context);
    g_signal_connect(click, "released", G_CALLBACK(buttonReleased), context);
    g_signal_connect(click, "cancel", G_CALLBACK(gestureCancelled), context);
    gtk_widget_add_controller(area, GTK_EVENT_CONTROLLER(click));

    GtkEventController* scroll = gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_VERTICAL);
    g_signal_connect(scroll, "scroll", G_CALLBACK(scrolled), context);
    gtk_widget_add_controller(area, scroll);
}

}  // namespace

void buildVantrelWindow(GtkApplication* application, cairo::CairoBackend& backend, WindowSettings settings) {
    GtkWidget* window = gtk_application_window_new(application);
    gtk_window_set_title(GTK_WINDOW(window), "Vantrel");
    gtk_window_set_default_size(GTK_WINDOW(window), windowWidth, windowHeight);
    useProgramIcon(window);

    auto* context = new WindowContext(backend);
    GtkWidget* area = createCanvasWidget({showFrame, resized, context});
    context->area = area;
    context->inputMethod = gtk_im_multicontext_new();
    gtk_im_context_set_client_widget(context->inputMethod, area);
    g_signal_connect(area, "notify::scale-factor", G_CALLBACK(scaleChanged), context);
    g_signal_connect(area, "realize", G_CALLBACK(realized), context);
    g_signal_connect(area, "unrealize", G_CALLBACK(unrealized), context);
    attachInput(context);
    g_signal_connect(window, "destroy", G_CALLBACK(windowDestroyed), context);

    gtk_window_set_child(GTK_WINDOW(window), area);
    Ui::instance().setUpdateIntervalMs(settings.updateIntervalMs);
    gtk_window_present(GTK_WINDOW(window));
    gtk_widget_grab_focus(area);
    gtk_im_context_focus_in(context->inputMethod);
}

}  // namespace vtl::gtk
