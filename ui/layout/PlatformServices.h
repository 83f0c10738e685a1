#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "analysis/AlertGate.h"
#include "ui/draw/Picture.h"

namespace vtl {

// What the pages ask of the operating system itself, provided by the shell
// so that the pages stay portable. An empty function means "not available
// here": the pages then show nothing for it.
struct PlatformServices {
    std::function<std::string()> computerName;     // UTF-8
    std::function<std::string()> osVersionText;    // UTF-8, e.g. "Windows 11, version 10.0 build 22631"; empty if unknown
    std::function<std::uint64_t()> uptimeMs;
    // Shows the file selected in the file manager; false when that failed.
    // It may take seconds, so it is called on the action worker.
    std::function<bool(const std::string& utf8Path)> revealFile;
    // What the results of revealFile call it: "Explorer" on Windows.
    std::string fileManagerName = "the file manager";
    // Puts the text (lines ending in "\n") on the clipboard as Unicode text;
    // false when that failed.
    std::function<bool(const std::u16string& text)> copyText;
    // Shows an alert on the desktop (a balloon by the clock, a desktop
    // notification): empty when shown, otherwise why not.
    std::function<std::string(const Alert&)> notify;
    // The user's Documents folder (UTF-8), where exports go in a "Vantrel"
    // folder; VTL_DOCUMENTS_DIR in the environment stands in for it (tests
    // keep their files to themselves). Empty when there is none.
    std::function<std::string()> documentsFolder{};
    // Draws recorded calls off the window into a PNG, as the window's
    // backend draws them.
    PngEncoder encodePng{};
};

}  // namespace vtl
