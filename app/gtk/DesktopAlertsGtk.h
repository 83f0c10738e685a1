#pragma once

#include <gtk/gtk.h>

namespace vtl {
class Ui;
}

namespace vtl::gtk {

// Alerts reach the desktop as notifications, even while the window is
// minimised (its frame clock then stops, and with it the UI's updates);
// choosing one brings the window up on the Insights page at that finding.
void startDesktopAlerts(GtkApplication* application, Ui& ui);

}  // namespace vtl::gtk
