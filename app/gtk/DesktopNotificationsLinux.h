#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "analysis/AlertGate.h"

namespace vtl::gtk {

// Alerts as the desktop's notifications, through the notification server on
// the session bus (org.freedesktop.Notifications), which every Linux desktop
// runs. The server's answer says whether the notification was taken, which
// the window shows; choosing a notification opens its finding. Main thread
// only.
class DesktopNotifications {
public:
    using Opened = std::function<void(const std::string& insightId)>;

    explicit DesktopNotifications(Opened opened) : opened_(std::move(opened)) {}
    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    // Empty when the server took it; otherwise why not (no session bus, no
    // server).
    std::string send(const Alert& alert);

private:
    static void actionInvoked(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                              GVariant* parameters, gpointer self);
    // Empty once connected; otherwise why not.
    std::string connect();

    Opened opened_;
    GDBusConnection* bus_ = nullptr;
    guint subscription_ = 0;
    std::map<std::uint32_t, std::string> sent_;  // the server's id to the finding
};

}  // namespace vtl::gtk
