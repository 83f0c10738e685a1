#include "app/gtk/DesktopNotificationsLinux.h"

#include "analysis/AlertCentre.h"

namespace vtl::gtk {
namespace {

constexpr const char* kServer = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// A server that does not answer within this is as good as none; the window
// waits for it, so it is short.
constexpr int kCallTimeoutMs = 2000;

// The notification's urgency hint: 2 is critical, which servers keep on
// screen until dismissed.
guchar urgency(InsightSeverity severity) { return severity == InsightSeverity::Critical ? 2 : 1; }

std::string takeMessage(GError* error, const char* what) {
    std::string message = std::string(what) + ": " + error->message;
    g_error_free(error);
    return message;
}

}  // namespace

DesktopNotifications::~DesktopNotifications() {
    if (bus_ && subscription_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    if (bus_) g_object_unref(bus_);
}

std::string DesktopNotifications::connect() {
    if (bus_) return {};
    GError* error = nullptr;
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus_) return takeMessage(error, "no session bus");
    subscription_ = g_dbus_connection_signal_subscribe(bus_, kServer, kServer, "ActionInvoked", kPath, nullptr,
                                                       G_DBUS_SIGNAL_FLAGS_NONE, actionInvoked, this, nullptr);
    return {};
}

void DesktopNotifications::actionInvoked(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                         GVariant* parameters, gpointer self) {
    auto* notifications = static_cast<DesktopNotifications*>(self);
    guint32 id = 0;
    const gchar* action = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &action);
    const auto sent = notifications->sent_.find(id);
    if (sent == notifications->sent_.end() || g_strcmp0(action, "default") != 0) return;
    notifications->opened_(sent->second);
}

std::string DesktopNotifications::send(const Alert& alert) {
    if (std::string failure = connect(); !failure.empty()) return failure;
    // Servers may read the body as markup: the text names processes that
    // anybody can name, so it goes as plain text.
    gchar* body = g_markup_escape_text(alert.text.c_str(), -1);
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", "Show in Vantrel");
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(urgency(alert.severity)));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("vantrel"));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, kServer, kPath, kServer, "Notify",
        g_variant_new("(susssasa{sv}i)", "Vantrel", 0u, "vantrel", alert.title.c_str(), body, &actions, &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
    g_free(body);
    if (!reply) return takeMessage(error, "no notification server took it");
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    sent_[id] = alert.insightId;
    // As many as the Insights page lists; servers number their notifications
    // upwards, so the smallest ids are the oldest.
    while (sent_.size() > kAlertHistoryLength) sent_.erase(sent_.begin());
    return {};
}

}  // namespace vtl::gtk
