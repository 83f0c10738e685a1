/*
 * Writes a startup item's name, command, location and state, with one button.
 */
#include "ui/detail/DetailPanelSections.h"
#include "ui/text/FormatBounded.h"

namespace vtl {

void describeStartupItem(DetailPanelWriter& out, const StartupItem& item) {
    out.title(formatBounded<320>("STARTUP ITEM: %s", item.name.c_str()));
    out.line(u"Command: " + shownUtf16(item.command));
    out.line(u"Location: " + shownUtf16(item.location));
    if (item.enabled) {
        out.line(u"State: enabled", PaletteSlot::Good);
        // The button names the change it would make, so its label is the opposite of the state
        // line above it.
        out.button(u"Disable", 0, 150);
    } else {
        out.line(u"State: disabled", PaletteSlot::Warning);
        out.button(u"Enable", 0, 150);
    }
}

}  // namespace vtl
