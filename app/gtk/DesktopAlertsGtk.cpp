#include "app/gtk/DesktopAlertsGtk.h"

#include <memory>

#include "app/gtk/DesktopNotificationsLinux.h"
#include "ui/frame/Ui.h"

namespace vtl::gtk {
namespace {

// Alerts are rare and their delivery is a lock and a look; once a second
// keeps a minimised window's alerts within a second of being raised.
constexpr guint kDeliverySeconds = 1;

gboolean deliver(gpointer) {
    Ui::instance().DeliverAlerts();
    return G_SOURCE_CONTINUE;
}

void bringUp(GtkApplication* application) {
    GtkWindow* window = gtk_application_get_active_window(application);
    if (!window) {
        GList* windows = gtk_application_get_windows(application);
        window = windows ? GTK_WINDOW(windows->data) : nullptr;
    }
    if (window) gtk_window_present(window);
}

}  // namespace

void startDesktopAlerts(GtkApplication* application, Ui& ui) {
    // Lives as long as the process: the server may call back at any time.
    static std::unique_ptr<DesktopNotifications> notifications;
    notifications = std::make_unique<DesktopNotifications>([application](const std::string& insightId) {
        Ui::instance().ShowInsight(insightId);
        bringUp(application);
    });
    ui.platform.notify = [](const Alert& alert) { return notifications->send(alert); };
    g_timeout_add_seconds(kDeliverySeconds, deliver, nullptr);
}

}  // namespace vtl::gtk
