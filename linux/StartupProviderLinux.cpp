/*
 * Lists desktop entries from the autostart directories and switches one on or off by changing the
 * user's directory alone. A listing gathers the system files in precedence order, then the user's,
 * and leaves merging them to autostartItems. A switch starts from an item's id and reads the files
 * again, so it depends on no earlier listing. It then either removes the user's file or replaces
 * it whole, and reports the result to the log and the event queue.
 */
#include "linux/StartupProviderLinux.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <utility>

#include "core/ActionEventQueue.h"
#include "core/FileReplace.h"
#include "core/Logger.h"
#include "linux/FileText.h"
#include "linux/portable/DesktopEntry.h"
#include "sampling/StartupToggle.h"

namespace vtl::lnx {

namespace {

std::vector<AutostartFile> readAutostartDirectory(const std::string& directory) {
    std::vector<AutostartFile> files;
    for (const std::string& name : directoryEntries(directory)) {
        if (!name.ends_with(".desktop")) continue;
        std::optional<std::string> text = readFileText(directory + "/" + name);
        if (!text) continue;
        // Taken before the move below, which leaves the text's content unspecified.
        const std::uint64_t size = text->size();
        files.push_back({name, std::move(*text), size});
    }
    return files;
}

// Writes `text` as `path` in one step. Returns 0 or the errno of the failure.
int writeWhole(const std::string& path, const std::string& text) {
    // Beside the target, so the replacement stays within one directory; the ending is not
    // .desktop, so readAutostartDirectory passes over it.
    const std::string temporary = path + ".vantrel-new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return errno != 0 ? errno : EIO;
        file << text;
        // Pushes the buffered text out now: a full disk then shows in the check below, not in the
        // destructor, where it would go unnoticed.
        file.flush();
        if (!file) {
            const int error = errno != 0 ? errno : EIO;
            ::unlink(temporary.c_str());
            return error;
        }
    }
    if (!replaceFile(temporary, path)) {
        // Kept before unlink can overwrite errno; EIO stands in for 0, which the caller would take
        // as success.
        const int error = errno != 0 ? errno : EIO;
        ::unlink(temporary.c_str());
        return error;
    }
    return 0;
}

// Creates the user's autostart directory and its parents; false when refused.
bool ensureDirectory(const std::string& directory) {
    std::string partial;
    // Starts at 1 to pass the root slash: /home/a/.config makes /home, /home/a, then the whole
    // path once no slash is left.
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        partial = directory.substr(0, slash);
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

}  // namespace

AutostartDirectories autostartDirectoriesFromEnvironment() {
    AutostartDirectories directories;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A relative or empty value counts as unset. If HOME gives nothing either, the user directory
    // stays empty: enumerate then lists system entries only and setEnabled refuses.
    if (configHome != nullptr && *configHome == '/') {
        directories.user = std::string(configHome) + "/autostart";
    } else if (home != nullptr && *home != '\0') {
        directories.user = std::string(home) + "/.config/autostart";
    }
    const char* configDirs = std::getenv("XDG_CONFIG_DIRS");
    std::string list = (configDirs != nullptr && *configDirs != '\0') ? configDirs : "/etc/xdg";
    std::size_t start = 0;
    // For "/a:/b" (size 5) start goes 0, 3, 6; the last part has no colon, so it ends at the size
    // and the next start passes it.
    while (start <= list.size()) {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        const std::string directory = list.substr(start, colon - start);
        if (!directory.empty() && directory.front() == '/') directories.system.push_back(directory + "/autostart");
        start = colon + 1;
    }
    return directories;
}

StartupProviderLinux::StartupProviderLinux(AutostartDirectories directories)
    : directories_(std::move(directories)) {}

std::vector<StartupItem> StartupProviderLinux::enumerate() {
    std::vector<AutostartFile> system;
    // The first system directory that has a file name provides it.
    for (const std::string& directory : directories_.system) {
        for (AutostartFile& file : readAutostartDirectory(directory)) {
            const bool provided = std::any_of(system.begin(), system.end(),
                                              [&](const AutostartFile& known) { return known.fileName == file.fileName; });
            if (!provided) system.push_back(std::move(file));
        }
    }
    const std::vector<AutostartFile> user =
        directories_.user.empty() ? std::vector<AutostartFile>{} : readAutostartDirectory(directories_.user);
    return autostartItems(user, system);
}

ActionResult StartupProviderLinux::setEnabled(const std::string& itemId, bool enable) {
    const std::string fileName = autostartFileOfId(itemId);
    if (fileName.empty()) return sampling::toggleNotRunEntry();
    if (directories_.user.empty() || !ensureDirectory(directories_.user)) return sampling::toggleKeyRefused();

    const std::string userPath = directories_.user + "/" + fileName;
    const std::optional<std::string> userText = readFileText(userPath);
    std::optional<std::string> systemText;
    for (const std::string& directory : directories_.system) {
        // The first directory with a readable copy wins, the same precedence as in enumerate.
        if ((systemText = readFileText(directory + "/" + fileName))) break;
    }
    if (!userText && !systemText) return autostartWriteFailed(ENOENT);

    int error = 0;
    // The system entry starts by itself once nothing shadows it; a user file
    // other than the override written here holds the user's own changes
    // (another command, other keys), which stay.
    const bool systemStarts = systemText && parseDesktopEntry(*systemText).startsAtLogin();
    // With no user file there is nothing to do and error stays 0. If the system entry has changed
    // since the override was written, the texts differ and the user file is edited instead of
    // removed.
    if (enable && systemStarts && (!userText || *userText == withStartAtLogin(*systemText, false))) {
        if (userText && ::unlink(userPath.c_str()) != 0) error = errno;
    } else {
        // Also taken when enabling a system entry that is itself off, since removing the user's
        // file would leave it off.
        error = writeWhole(userPath, withStartAtLogin(userText ? *userText : *systemText, enable));
    }
    if (error != 0) return autostartWriteFailed(error);

    // Uses the text read before the change, so the name is known even when the user's file has
    // just been removed.
    const DesktopEntry entry = parseDesktopEntry(userText ? *userText : *systemText);
    std::string text = sampling::toggleText(entry.name.empty() ? fileName : entry.name, enable);
    Logger::instance().log(LogLevel::INFO, "startup", text + " by user action");
    ActionEventQueue::instance().push(ActionEvent{0, "startup", text + " by user action"});
    return {true, false, std::move(text)};
}

}  // namespace vtl::lnx
