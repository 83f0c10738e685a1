/*
 * Toggles autostart entries through StartupProviderLinux in a temporary home and system directory,
 * then checks the .desktop files that result, the messages, the log and the queued events. The
 * state is read back with a newly built provider, so it has to come from the files. System files
 * must stay as they are: a change to one of their entries goes to a file of the same name in the
 * user's directory, which takes precedence. The last test covers how the two kinds of directory
 * are derived from environment variables.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ActionEventQueue.h"
#include "linux/StartupProviderLinux.h"
#include "tests/linux/LinuxFixtures.h"
#include "tests/support/LogCapture.h"

namespace vtl::lnx {
namespace {

// A home and a system configuration directory of its own for each test.
class StartupProviderLinuxTest : public ::testing::Test {
protected:
    // Three starting points: a system entry that is on, a system entry its own file hides, and an
    // entry that exists only in the user's directory.
    StartupProviderLinuxTest() {
        tree.write("etc/xdg/autostart/nm-applet.desktop", "[Desktop Entry]\nName=Network\nExec=nm-applet\n");
        tree.write("etc/xdg/autostart/tracker.desktop", "[Desktop Entry]\nName=Tracker\nExec=tracker\nHidden=true\n");
        tree.write("home/.config/autostart/syncthing.desktop", "[Desktop Entry]\nName=Syncthing\nExec=syncthing\n");
        directories = {tree.path("home/.config/autostart"), {tree.path("etc/xdg/autostart")}};
        ActionEventQueue::instance().drain();
    }

    // Uses a provider of its own, so the answer cannot come from anything the provider under test
    // remembers.
    bool enabled(const std::string& id) {
        for (const StartupItem& item : StartupProviderLinux(directories).enumerate()) {
            if (item.id == id) return item.enabled;
        }
        // Without this, an entry that has vanished from the list would pass as disabled in the
        // tests that expect false.
        ADD_FAILURE() << "no item " << id;
        return false;
    }

    test::TemporaryTree tree;
    AutostartDirectories directories;
};

TEST_F(StartupProviderLinuxTest, DisablingASystemEntryWritesAUserOverride) {
    StartupProviderLinux startup(directories);
    test::LogCapture log;
    // An id is the kind of directory, one backslash (doubled in the literal) and the file name.
    // The messages use the entry's Name, "Network", instead.
    const ActionResult off = startup.setEnabled("Autostart:System\\nm-applet.desktop", false);
    EXPECT_TRUE(off.success);
    EXPECT_EQ(off.message, "Network disabled");
    EXPECT_TRUE(log.contains("INFO startup: Network disabled by user action"));
    EXPECT_FALSE(enabled("Autostart:System\\nm-applet.desktop"));
    EXPECT_TRUE(std::filesystem::exists(tree.path("home/.config/autostart/nm-applet.desktop")));

    const ActionResult on = startup.setEnabled("Autostart:System\\nm-applet.desktop", true);
    EXPECT_EQ(on.message, "Network enabled");
    EXPECT_TRUE(enabled("Autostart:System\\nm-applet.desktop"));
    // The override is gone and the system file was never touched.
    EXPECT_FALSE(std::filesystem::exists(tree.path("home/.config/autostart/nm-applet.desktop")));
    EXPECT_EQ(tree.read("etc/xdg/autostart/nm-applet.desktop"), "[Desktop Entry]\nName=Network\nExec=nm-applet\n");

    const auto events = ActionEventQueue::instance().drain();
    // One event for each of the two toggles; the checks through enabled() add none.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].category, "startup");
    EXPECT_EQ(events[0].message, "Network disabled by user action");
    EXPECT_EQ(events[1].message, "Network enabled by user action");
}

// The user's own copy of a system entry (another command), later disabled:
// turning it back on keeps the copy and drops only what disabled it.
TEST_F(StartupProviderLinuxTest, ReEnablingKeepsAUsersOwnOverride) {
    // The user's file masks the system file of the same name, yet the entry keeps its System id,
    // and the toggles below go by that id.
    const std::string own = "[Desktop Entry]\nName=Network\nExec=nm-applet --indicator\n";
    tree.write("home/.config/autostart/nm-applet.desktop", own);
    StartupProviderLinux startup(directories);
    EXPECT_TRUE(startup.setEnabled("Autostart:System\\nm-applet.desktop", false).success);
    EXPECT_FALSE(enabled("Autostart:System\\nm-applet.desktop"));
    EXPECT_TRUE(startup.setEnabled("Autostart:System\\nm-applet.desktop", true).success);
    EXPECT_TRUE(enabled("Autostart:System\\nm-applet.desktop"));
    // Compared as a whole, so whatever disabling added has to be gone without a trace and the
    // rest, including the changed Exec line, has to be as the user wrote it.
    EXPECT_EQ(tree.read("home/.config/autostart/nm-applet.desktop"), own);
    ActionEventQueue::instance().drain();
}

TEST_F(StartupProviderLinuxTest, UserEntriesAndHiddenSystemEntries) {
    StartupProviderLinux startup(directories);
    // This entry has no system file behind it, so deleting the user's file to undo a change would
    // lose the entry itself.
    EXPECT_TRUE(startup.setEnabled("Autostart:User\\syncthing.desktop", false).success);
    EXPECT_FALSE(enabled("Autostart:User\\syncthing.desktop"));
    EXPECT_TRUE(startup.setEnabled("Autostart:User\\syncthing.desktop", true).success);
    EXPECT_TRUE(enabled("Autostart:User\\syncthing.desktop"));  // edited back, not deleted

    // Hidden in the system file itself: turning it on needs a user copy saying so.
    EXPECT_FALSE(enabled("Autostart:System\\tracker.desktop"));
    EXPECT_TRUE(startup.setEnabled("Autostart:System\\tracker.desktop", true).success);
    // The system file still says Hidden=true; the entry reads as enabled only because the user's
    // copy is looked at first.
    EXPECT_TRUE(enabled("Autostart:System\\tracker.desktop"));
}

TEST_F(StartupProviderLinuxTest, RefusedToggles) {
    struct Case {
        const char* id;
        bool requiresElevation;
        const char* message;
    };
    // The first id has the right prefix and ending but holds path separators, so it is not a plain
    // file name in the directory. The second is a registry path from Windows. The third is well
    // formed but its file does not exist, which gives error 2, ENOENT.
    const Case cases[] = {
        {"Autostart:System\\../../../etc/passwd.desktop", false,
         "This startup item cannot be toggled (not a Run-key entry)"},
        {"HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\Updater", false,
         "This startup item cannot be toggled (not a Run-key entry)"},
        {"Autostart:User\\gone.desktop", false, "Could not update startup state (error 2)"},
    };
    StartupProviderLinux startup(directories);
    test::LogCapture log;
    for (const Case& c : cases) {
        const ActionResult result = startup.setEnabled(c.id, false);
        EXPECT_FALSE(result.success) << c.id;
        EXPECT_EQ(result.requiresElevation, c.requiresElevation) << c.id;
        EXPECT_EQ(result.message, c.message) << c.id;
    }
    // The user's configuration directory cannot be made (a file stands in its way).
    tree.write("blocked", "");
    // "blocked" is a regular file, so no directory can be made below it. The system directory is
    // still the real one, so the entry is found and the refusal comes from writing the override.
    StartupProviderLinux blocked({tree.path("blocked/autostart"), directories.system});
    const ActionResult refused = blocked.setEnabled("Autostart:System\\nm-applet.desktop", false);
    EXPECT_TRUE(refused.requiresElevation);
    EXPECT_EQ(refused.message, "Access denied: toggling this startup item requires elevation");
    // Covers the table and the blocked directory alike: refused toggles leave neither a log line
    // nor an event.
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(ActionEventQueue::instance().drain().empty());
}

TEST(StartupDirectoriesTest, FromTheEnvironment) {
    // Copied into a string because the setenv call on HOME further down may invalidate the pointer
    // getenv returned.
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    ::setenv("XDG_CONFIG_HOME", "/home/anna/.cfg", 1);
    ::setenv("XDG_CONFIG_DIRS", "/etc/xdg/xdg-ubuntu:relative:/etc/xdg", 1);
    AutostartDirectories fromVariables = autostartDirectoriesFromEnvironment();
    EXPECT_EQ(fromVariables.user, "/home/anna/.cfg/autostart");
    // The entry "relative" is dropped, as only absolute paths count, and the other two keep their
    // order, which is their order of precedence.
    EXPECT_EQ(fromVariables.system, (std::vector<std::string>{"/etc/xdg/xdg-ubuntu/autostart", "/etc/xdg/autostart"}));
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_CONFIG_DIRS");
    ::setenv("HOME", "/home/anna", 1);
    // With both variables unset, the user directory falls back to .config below HOME and the
    // system list to /etc/xdg.
    AutostartDirectories defaults = autostartDirectoriesFromEnvironment();
    EXPECT_EQ(defaults.user, "/home/anna/.config/autostart");
    EXPECT_EQ(defaults.system, (std::vector<std::string>{"/etc/xdg/autostart"}));
    ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace vtl::lnx
