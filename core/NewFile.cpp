#include "core/NewFile.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
// The one call needed from kernel32, declared here so that the portable
// library includes no Windows header (as in FileReplace.cpp). Without the
// replace flag the move fails when the target exists.
extern "C" __declspec(dllimport) int MoveFileExW(const wchar_t* existingName, const wchar_t* newName,
                                                 unsigned long flags);
extern "C" __declspec(dllimport) unsigned long GetLastError();
#else
#include <unistd.h>
#endif

namespace vtl {

namespace {

namespace fs = std::filesystem;

// Enough for any number of exports in one minute of the same metric.
constexpr int kMostNumbers = 1000;

fs::path utf8Path(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string utf8Text(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Gives `source` the name `target` only when no file has it; a name taken
// in between by someone else is left alone.
bool moveToFreeName(const fs::path& source, const fs::path& target, std::error_code& error) {
#ifdef _WIN32
    if (MoveFileExW(source.c_str(), target.c_str(), 0) != 0) return true;
    constexpr unsigned long kFileExists = 80;
    constexpr unsigned long kAlreadyExists = 183;
    const unsigned long code = GetLastError();
    error = code == kFileExists || code == kAlreadyExists
                ? std::make_error_code(std::errc::file_exists)
                : std::error_code(static_cast<int>(code), std::system_category());
    return false;
#else
    // A hard link fails on a name that exists; the temporary name goes after.
    if (::link(source.c_str(), target.c_str()) == 0) {
        ::unlink(source.c_str());
        return true;
    }
    error = std::error_code(errno, std::generic_category());
    // A file system without hard links (FAT on a stick): a plain rename,
    // after a look that the name is free.
    if (error != std::errc::operation_not_permitted && error != std::errc::operation_not_supported) return false;
    if (fs::exists(target)) {
        error = std::make_error_code(std::errc::file_exists);
        return false;
    }
    fs::rename(source, target, error);
    return !error;
#endif
}

std::string reason(const std::error_code& error) {
    std::string text = error.message();
    while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) text.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(text.front())));
    return text;
}

NewFile failure(const std::string& name, const std::string& folder, const std::error_code& error) {
    return {{}, "Could not save " + name + " in " + folder + ": " + reason(error) + "."};
}

// The contents under a name of their own in the folder; the error when they
// could not all be written, and then nothing is left there.
void writeTemporary(const fs::path& temporary, std::string_view contents, std::error_code& error) {
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
            return;
        }
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        out.close();
        if (!out.fail()) return;
        error = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    }
    std::error_code ignored;
    fs::remove(temporary, ignored);
}

// The folder made when missing, and the contents under a hidden name in it,
// never one a finished file takes: `name` between a dot and `suffix`. The
// error says why not.
fs::path writeTemporaryIn(const fs::path& directory, const std::string& name, const char* suffix,
                          std::string_view contents, std::error_code& error) {
    fs::create_directories(directory, error);
    if (error) return {};
    fs::path temporary = directory / utf8Path("." + name + suffix);
    errno = 0;
    writeTemporary(temporary, contents, error);
    return temporary;
}

}  // namespace

std::string folderRefusal(const std::string& folder, const std::string& name) {
    std::error_code error;
    // A name of its own: a writer of `name` at work in the folder keeps its file.
    const fs::path probe = writeTemporaryIn(utf8Path(folder), name, ".probe", {}, error);
    if (error) return failure(name, folder, error).error;
    fs::remove(probe, error);
    return {};
}

NewFile makeNewFolder(const std::string& parent, const std::string& name) {
    const fs::path directory = utf8Path(parent);
    std::error_code error;
    fs::create_directories(directory, error);
    for (int number = 1; !error && number <= kMostNumbers; ++number) {
        // A folder's name has no extension to keep: the number goes last.
        const std::string numbered = number == 1 ? name : name + " (" + std::to_string(number) + ")";
        const fs::path folder = directory / utf8Path(numbered);
        // False without an error: something of that name is there already.
        if (fs::create_directory(folder, error)) return {utf8Text(folder), {}};
    }
    return failure(name, parent, error ? error : std::make_error_code(std::errc::file_exists));
}

void discardNewFolder(const std::string& path) {
    std::error_code ignored;
    fs::remove_all(utf8Path(path), ignored);
}

std::string childPath(const std::string& folder, const std::string& name) {
    return utf8Text(utf8Path(folder) / utf8Path(name));
}

std::string numberedName(const std::string& name, int number) {
    if (number <= 1) return name;
    const std::size_t dot = name.rfind('.');
    const std::size_t stem = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, stem) + " (" + std::to_string(number) + ")" + name.substr(stem);
}

NewFile writeNewFile(const std::string& folder, const std::string& name, std::string_view contents) {
    const fs::path directory = utf8Path(folder);
    std::error_code error;
    const fs::path temporary = writeTemporaryIn(directory, name, ".partial", contents, error);
    if (error) return failure(name, folder, error);
    for (int number = 1; number <= kMostNumbers; ++number) {
        const fs::path target = directory / utf8Path(numberedName(name, number));
        if (moveToFreeName(temporary, target, error)) return {utf8Text(target), {}};
        if (error != std::errc::file_exists) break;
    }
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return failure(name, folder, error);
}

}  // namespace vtl
