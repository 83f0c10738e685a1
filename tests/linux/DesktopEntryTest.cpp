/*
 * Checks how desktop entry texts are read, switched on and off for login, and merged into a
 * startup list. The tests chain the functions: a text rewritten by withStartAtLogin goes back
 * through parseDesktopEntry, so the two must agree on which keys count. The same rewritten text
 * then serves as a user's copy that overrides a system file in autostartItems. The last test goes
 * the other way, from an item's id back to the file name that a toggle would act on.
 */
#include <gtest/gtest.h>

#include "linux/portable/DesktopEntry.h"

namespace vtl::lnx {
namespace {

// The second group repeats Name and sets Hidden=true on purpose: a parser or rewriter that ignores
// group borders would report "Settings", or find the entry switched off.
constexpr const char* kApplet =
    "[Desktop Entry]\n"
    "Name=Network\n"
    "Name[de]=Netzwerk\n"
    "Comment=Manage your network connections\n"
    "Exec=nm-applet\n"
    "Type=Application\n"
    "X-GNOME-Autostart-enabled=true\n"
    "\n"
    "[Desktop Action Settings]\n"
    "Name=Settings\n"
    "Hidden=true\n";

TEST(DesktopEntryTest, MainGroupKeysOnly) {
    const DesktopEntry applet = parseDesktopEntry(kApplet);
    EXPECT_EQ(applet.name, "Network");
    EXPECT_EQ(applet.exec, "nm-applet");
    EXPECT_FALSE(applet.hidden);  // Hidden of another group does not count
    EXPECT_TRUE(applet.startsAtLogin());
    // Either key alone keeps an entry from starting, while a commented-out key has no effect.
    EXPECT_FALSE(parseDesktopEntry("[Desktop Entry]\nHidden=true\n").startsAtLogin());
    EXPECT_FALSE(parseDesktopEntry("[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n").startsAtLogin());
    EXPECT_TRUE(parseDesktopEntry("[Desktop Entry]\n# Hidden=true\nHidden=false\n").startsAtLogin());
}

TEST(DesktopEntryTest, TurningOffAndOnKeepsTheRest) {
    const std::string off = withStartAtLogin(kApplet, false);
    EXPECT_FALSE(parseDesktopEntry(off).startsAtLogin());
    EXPECT_NE(off.find("Name[de]=Netzwerk\n"), std::string::npos);
    EXPECT_NE(off.find("[Desktop Action Settings]\nName=Settings\nHidden=true\n"), std::string::npos);
    EXPECT_EQ(parseDesktopEntry(off).exec, "nm-applet");

    // Switching back on must clear only the main group's key; the action group's Hidden=true has
    // to survive both rewrites.
    const std::string on = withStartAtLogin(off, true);
    EXPECT_TRUE(parseDesktopEntry(on).startsAtLogin());
    EXPECT_NE(on.find("[Desktop Action Settings]\nName=Settings\nHidden=true\n"), std::string::npos);

    // GNOME's own switch is cleared too, and a second "off" does not repeat the key.
    const std::string gnomeOff = "[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=false\nHidden=true\n";
    EXPECT_TRUE(parseDesktopEntry(withStartAtLogin(gnomeOff, true)).startsAtLogin());
    const std::string twice = withStartAtLogin(withStartAtLogin(kApplet, false), false);
    // The first match in the whole text must also be the last one at or before the action group,
    // which holds only if the main group has the key exactly once.
    EXPECT_EQ(twice.find("Hidden=true"), twice.rfind("Hidden=true", twice.find("[Desktop Action")));
    // An empty text has no group to put the key in, yet the result must still parse as switched
    // off.
    EXPECT_FALSE(parseDesktopEntry(withStartAtLogin("", false)).startsAtLogin());
}

TEST(DesktopEntryTest, UserFilesShadowSystemFiles) {
    const std::vector<AutostartFile> system = {
        {"nm-applet.desktop", kApplet, 300},
        {"print-applet.desktop", "[Desktop Entry]\nName=Print Queue\nExec=system-config-printer-applet\n", 80},
        {"tracker.desktop", "[Desktop Entry]\nExec=tracker daemon\n", 40},
    };
    const std::vector<AutostartFile> user = {
        {"nm-applet.desktop", withStartAtLogin(kApplet, false), 313},
        {"syncthing.desktop", "[Desktop Entry]\nName=Syncthing\nExec=syncthing serve --no-browser\n", 70},
    };
    // Two user files and three system files share one name, which leaves four items. The user's
    // own file comes first; the shared one keeps its system id and place but takes its state and
    // size (313, not 300) from the user's copy.
    const std::vector<StartupItem> items = autostartItems(user, system);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].id, "Autostart:User\\syncthing.desktop");
    EXPECT_EQ(items[0].location, "Autostart:User");
    EXPECT_EQ(items[0].command, "syncthing serve --no-browser");
    EXPECT_TRUE(items[0].enabled);
    EXPECT_EQ(items[1].id, "Autostart:System\\nm-applet.desktop");
    EXPECT_EQ(items[1].name, "Network");
    EXPECT_FALSE(items[1].enabled);
    EXPECT_EQ(items[1].fileSize.value, 313u);
    EXPECT_EQ(items[2].name, "Print Queue");
    EXPECT_TRUE(items[2].enabled);
    EXPECT_EQ(items[3].name, "tracker.desktop");  // no Name: the file name
}

TEST(DesktopEntryTest, ToggleIds) {
    struct Case {
        const char* id;
        const char* fileName;
    };
    // An id is a location, a backslash and a bare file name ending in .desktop. A separator within
    // the name, a name that is only the extension, or another location gives an empty string, so
    // an id cannot lead outside the autostart directories.
    const Case cases[] = {
        {"Autostart:User\\syncthing.desktop", "syncthing.desktop"},
        {"Autostart:System\\nm-applet.desktop", "nm-applet.desktop"},
        {"Autostart:System\\../../.bashrc.desktop", ""},
        {"Autostart:User\\a\\b.desktop", ""},
        {"Autostart:User\\.desktop", ""},
        {"Autostart:User\\notes.txt", ""},
        {"HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\Updater", ""},
        {"StartupFolder:User\\x.desktop", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(autostartFileOfId(c.id), c.fileName) << c.id;
}

}  // namespace
}  // namespace vtl::lnx
