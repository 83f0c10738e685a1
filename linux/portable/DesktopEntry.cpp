/*
 * Reads and rewrites autostart .desktop texts and lists them as startup items. autostartItems
 * merges the two directories by file name and builds items through parseDesktopEntry. For a
 * toggle, autostartFileOfId turns an item's id back into a file name, withStartAtLogin produces
 * the new text, and autostartWriteFailed words a failed write. The code works on text in memory
 * and leaves file access to its caller.
 */
#include "linux/portable/DesktopEntry.h"

#include <algorithm>
#include <cerrno>
#include <map>

#include "linux/portable/TextFields.h"
#include "sampling/DecimalText.h"

namespace vtl::lnx {

namespace {

constexpr std::string_view kMainGroup = "[Desktop Entry]";

// Calls `visit(key, value)` for each key line of the main group.
template <typename Visit>
void forEachMainKey(std::string_view text, Visit&& visit) {
    bool inMain = false;
    forEachLine(text, [&](std::string_view line) {
        const std::string_view bare = trimmed(line);
        if (bare.starts_with('[')) {
            // Each group header resets the flag, so keys of a later group, such as a desktop
            // action with its own Name and Exec, are not visited.
            inMain = bare == kMainGroup;
            return;
        }
        // Just the first equals sign splits the line: "Exec=env A=1 app" gives the value "env A=1
        // app".
        const std::size_t equals = bare.find('=');
        if (!inMain || bare.starts_with('#') || equals == std::string_view::npos) return;
        visit(trimmed(bare.substr(0, equals)), trimmed(bare.substr(equals + 1)));
    });
}

StartupItem itemOf(const std::string& location, const AutostartFile& file) {
    const DesktopEntry entry = parseDesktopEntry(file.text);
    StartupItem item;
    // autostartFileOfId takes this form apart again, so the two have to change together.
    item.id = location + "\\" + file.fileName;
    item.name = entry.name.empty() ? file.fileName : entry.name;
    item.command = entry.exec;
    item.location = location;
    item.enabled = entry.startsAtLogin();
    item.fileSize = MetricValue<std::uint64_t>::of(file.sizeBytes);
    return item;
}

}  // namespace

DesktopEntry parseDesktopEntry(std::string_view text) {
    DesktopEntry entry;
    forEachMainKey(text, [&](std::string_view key, std::string_view value) {
        // Keys match in full, so a localised "Name[de]" does not replace the name. When a key is
        // repeated, the last value counts.
        if (key == "Name") entry.name = value;
        if (key == "Exec") entry.exec = value;
        if (key == "Hidden") entry.hidden = value == "true";
        if (key == "X-GNOME-Autostart-enabled") entry.gnomeDisabled = value == "false";
    });
    return entry;
}

std::string withStartAtLogin(std::string_view text, bool start) {
    std::string result;
    bool inMain = false;
    bool sawMain = false;
    // Runs at each group header and once after the last line, so Hidden=true lands inside the main
    // group whether or not another group follows. When turning on, it just clears the flag.
    auto closeMain = [&] {
        if (inMain && !start) result += "Hidden=true\n";
        inMain = false;
    };
    forEachLine(text, [&](std::string_view line) {
        const std::string_view bare = trimmed(line);
        if (bare.starts_with('[')) {
            closeMain();
            inMain = bare == kMainGroup;
            sawMain = sawMain || inMain;
        } else if (inMain) {
            const std::string_view key = trimmed(bare.substr(0, bare.find('=')));
            // An old Hidden line is dropped in both directions, since closeMain writes the new
            // one. The GNOME key can stay when turning off, because Hidden alone already stops the
            // entry.
            if (key == "Hidden" || (start && key == "X-GNOME-Autostart-enabled")) return;
        }
        result.append(line);
        result += '\n';
    });
    // A text that ended without a line break gained one above; that is harmless.
    closeMain();
    // Empty text turned off becomes a main group with Hidden=true; turned on, it stays empty.
    if (!sawMain && !start) result += std::string(kMainGroup) + "\nHidden=true\n";
    return result;
}

std::vector<StartupItem> autostartItems(const std::vector<AutostartFile>& user,
                                        const std::vector<AutostartFile>& system) {
    std::map<std::string, const AutostartFile*> userByName;
    // The maps hold pointers into the caller's vectors and give the file-name order. On a
    // duplicate name, emplace keeps the first file.
    for (const AutostartFile& file : user) userByName.emplace(file.fileName, &file);
    std::map<std::string, const AutostartFile*> systemByName;
    for (const AutostartFile& file : system) systemByName.emplace(file.fileName, &file);

    std::vector<StartupItem> items;
    for (const auto& [name, file] : userByName) {
        if (!systemByName.contains(name)) items.push_back(itemOf(kAutostartUserLocation, *file));
    }
    for (const auto& [name, file] : systemByName) {
        const auto shadow = userByName.find(name);
        // A shadowing user file supplies the name, command, state and size, while the location
        // remains the system one.
        items.push_back(itemOf(kAutostartSystemLocation, shadow != userByName.end() ? *shadow->second : *file));
    }
    return items;
}

std::string autostartFileOfId(const std::string& itemId) {
    for (const std::string_view location : {kAutostartUserLocation, kAutostartSystemLocation}) {
        const std::string prefix = std::string(location) + "\\";
        if (!itemId.starts_with(prefix)) continue;
        const std::string fileName = itemId.substr(prefix.size());
        // Only a plain file name: the id must not lead the write elsewhere.
        if (fileName.find('/') != std::string::npos || fileName.find('\\') != std::string::npos ||
            !fileName.ends_with(".desktop") || fileName.size() <= 8) {
            // The suffix ".desktop" is eight characters long, so a name with nothing in front of
            // it is refused as well.
            return {};
        }
        return fileName;
    }
    return {};
}

ActionResult autostartWriteFailed(int error) {
    // The second field is true just for the two errno values that mean permission was denied.
    return {false, error == EACCES || error == EPERM,
            "Could not update startup state (error " + sampling::decimalSigned32(error) + ")"};
}

}  // namespace vtl::lnx
