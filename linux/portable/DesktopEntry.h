#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ActionResult.h"
#include "core/TelemetryRecords.h"

// XDG autostart entries: .desktop files in the user's autostart directory
// (~/.config/autostart) and the system's (/etc/xdg/autostart). A user file
// shadows a system file of the same name; an entry with Hidden=true (or
// GNOME's X-GNOME-Autostart-enabled=false) does not start. Turning a system
// entry off is done, as the XDG autostart rules say, with a user
// file of the same name that sets Hidden=true; system files are never edited.

namespace vtl::lnx {

inline constexpr const char* kAutostartUserLocation = "Autostart:User";
inline constexpr const char* kAutostartSystemLocation = "Autostart:System";

// The keys of the [Desktop Entry] group this program reads.
struct DesktopEntry {
    std::string name;  // Name, unlocalised
    std::string exec;
    bool hidden = false;
    bool gnomeDisabled = false;  // X-GNOME-Autostart-enabled=false

    bool startsAtLogin() const { return !hidden && !gnomeDisabled; }
};

DesktopEntry parseDesktopEntry(std::string_view text);

// The text with the [Desktop Entry] group turned on or off: off sets
// Hidden=true; on removes Hidden and X-GNOME-Autostart-enabled=false. The
// other lines and groups stay as written; a text without the group gets one.
std::string withStartAtLogin(std::string_view text, bool start);

struct AutostartFile {
    std::string fileName;  // "nm-applet.desktop"
    std::string text;
    std::uint64_t sizeBytes = 0;
};

// The items of the two directories: user-only entries first, then the system
// entries as the user's files leave them, each group in file-name order. An
// item's id is its location, a backslash and the file name; the location of
// an entry the system provides stays "Autostart:System" while a user file
// shadows it, so the id holds across toggles.
std::vector<StartupItem> autostartItems(const std::vector<AutostartFile>& user,
                                        const std::vector<AutostartFile>& system);

// What a toggle request names: the file name of an autostart id ("" when the
// id is not one, or names no plain .desktop file).
std::string autostartFileOfId(const std::string& itemId);

// A toggle whose write failed with `error` (an errno).
ActionResult autostartWriteFailed(int error);

}  // namespace vtl::lnx
