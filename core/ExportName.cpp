/*
 * Builds export names from the local date and time to the minute, a space and a description whose
 * reserved characters are replaced; exportFileName adds a dot and the extension.
 */
#include "core/ExportName.h"

#include <ctime>
#include <string_view>

namespace vtl {

namespace {

std::string fileNamePart(std::string text) {
    for (char& c : text) {
        // Unsigned, so that UTF-8 bytes from 128 up do not turn negative and pass for control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) c = '_';
    }
    return text;
}

}  // namespace

std::string exportFileName(std::int64_t timeMs, const std::string& what, const std::string& extension) {
    return exportFolderName(timeMs, what) + "." + extension;
}

std::string exportFolderName(std::int64_t timeMs, const std::string& what) {
    const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char stamp[32];
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H%M", &local);
    return std::string(stamp, length) + " " + fileNamePart(what);
}

}  // namespace vtl
