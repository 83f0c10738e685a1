#include "app/gtk/PlatformServicesLinux.h"

#include <gdk/gdk.h>
#include <gio/gio.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/gtk/RendererChoice.h"
#include "ui/draw/cairo/CairoPicture.h"
#include "linux/FileText.h"
#include "linux/portable/HostText.h"
#include "ui/text/TextUtf16.h"

namespace vtl::gtk {

namespace {

constexpr int fileManagerTimeoutMs = 3000;

std::string hostName() {
    std::array<char, 256> name{};
    if (gethostname(name.data(), name.size() - 1) != 0) return {};
    return name.data();
}

std::string osVersion() {
    utsname kernel{};
    const std::string release = uname(&kernel) == 0 ? kernel.release : "";
    return lnx::osVersionText(lnx::osPrettyName(lnx::readFileText("/etc/os-release").value_or("")), release);
}

std::uint64_t uptimeMs() {
    return lnx::uptimeMsFrom(lnx::readGeneratedText("/proc/uptime").value_or("")).value_or(0);
}

// A file: URI of an absolute path, so that no path can read as an option or
// anything but a file to the programs it is handed to.
std::string fileUri(const std::string& absolutePath) {
    gchar* uri = g_filename_to_uri(absolutePath.c_str(), nullptr, nullptr);
    if (!uri) return {};
    std::string text = uri;
    g_free(uri);
    return text;
}

// The freedesktop file-manager interface, which opens the folder with the
// file selected (Nautilus, Dolphin, Thunar, Nemo, Caja implement it).
bool showItemViaFileManager(const std::string& uri) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    const gchar* uris[] = {uri.c_str(), nullptr};
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, fileManagerTimeoutMs,
        nullptr, nullptr);
    g_object_unref(bus);
    if (!reply) return false;
    g_variant_unref(reply);
    return true;
}

// Without that interface the folder itself is opened by the desktop's
// default handler; the programs are started directly, never through a shell.
bool openFolder(const std::string& folderUri) {
    const char* openers[][3] = {{"gio", "open", nullptr}, {"xdg-open", nullptr, nullptr}};
    for (const auto& opener : openers) {
        std::vector<gchar*> argv;
        for (const char* part : opener) {
            if (part) argv.push_back(const_cast<gchar*>(part));
        }
        argv.push_back(const_cast<gchar*>(folderUri.c_str()));
        argv.push_back(nullptr);
        gchar** environment = environmentForChildren();
        const bool started =
            g_spawn_async(nullptr, argv.data(), environment, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr);
        g_strfreev(environment);
        if (started) return true;
    }
    return false;
}

// The folder the desktop calls Documents: as the session's environment says,
// else as the user's folder settings (user-dirs.dirs, which a localised
// desktop names "Dokumente" or "Documentos"), else the one in the home
// folder. VTL_DOCUMENTS_DIR stands in for all of them. A relative
// XDG_DOCUMENTS_DIR is no folder (the base directory rules say to ignore
// it): files would land wherever the window was started.
std::string documentsFolder() {
    if (const char* standIn = std::getenv("VTL_DOCUMENTS_DIR"); standIn && *standIn) return standIn;
    if (const char* folder = std::getenv("XDG_DOCUMENTS_DIR"); folder && std::filesystem::path(folder).is_absolute()) {
        return folder;
    }
    if (const gchar* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
        configured && std::filesystem::path(configured).is_absolute()) {
        return configured;
    }
    const char* home = std::getenv("HOME");
    return home && *home ? (std::filesystem::path(home) / "Documents").string() : std::string{};
}

bool revealFile(const std::string& utf8Path) {
    const std::filesystem::path path(utf8Path);
    if (!path.is_absolute()) return false;
    const std::string uri = fileUri(utf8Path);
    if (uri.empty()) return false;
    if (showItemViaFileManager(uri)) return true;
    const std::string folderUri = fileUri(path.parent_path().string());
    return !folderUri.empty() && openFolder(folderUri);
}

bool copyText(const std::u16string& text) {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) return false;
    gdk_clipboard_set_text(gdk_display_get_clipboard(display), toUtf8(text).c_str());
    return true;
}

}  // namespace

PlatformServices linuxPlatformServices() {
    // Alerts reach the desktop once the window is up (DesktopAlertsGtk).
    return {.computerName = &hostName,
            .osVersionText = &osVersion,
            .uptimeMs = &uptimeMs,
            .revealFile = &revealFile,
            .copyText = &copyText,
            .notify = {},
            .documentsFolder = &documentsFolder,
            .encodePng = &cairo::encodePngWithCairo};
}

}  // namespace vtl::gtk
