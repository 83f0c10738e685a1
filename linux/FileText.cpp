/*
 * Reads whole files and lists directories for the samplers. The file readers all end in one loop
 * and differ in how they get a descriptor, whether they return the text or fill the caller's
 * buffer, and whether a short read counts as the end. Those that open a file also close it, while
 * the reread functions leave the caller's descriptor open. Errors travel as errno values, or as an
 * empty optional.
 */
#include "linux/FileText.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vtl::lnx {

namespace {

constexpr std::size_t kChunkBytes = 4096;

// Reads an open descriptor from its start to its end. With `shortReadEnds`,
// a read that returns less than it was offered is taken as the end.
int readFromStart(int fd, std::string& text, bool shortReadEnds) {
    text.clear();
    char chunk[kChunkBytes];
    while (true) {
        // The offset is the number of bytes gathered so far, so the descriptor's own position is
        // neither used nor moved and a reread needs no seek.
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(text.size()));
        if (got < 0 && errno == EINTR) continue;
        // Text from earlier chunks stays in the buffer here, so callers must go by the return
        // value.
        if (got < 0) return errno;
        text.append(chunk, static_cast<std::size_t>(got));
        // A 5000-byte file arrives as 4096 and 904 bytes; the short second read ends it, or a
        // third returning 0 when short reads are not trusted. A file of exactly 4096 bytes needs
        // that extra read either way.
        if (got == 0 || (shortReadEnds && got < static_cast<ssize_t>(sizeof chunk))) return 0;
    }
}

int openAndReadAt(int directoryFd, const char* name, std::string& text, bool shortReadEnds) {
    const int fd = ::openat(directoryFd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Clears what a reused buffer still holds from the previous file.
        text.clear();
        return errno;
    }
    const int error = readFromStart(fd, text, shortReadEnds);
    ::close(fd);
    return error;
}

std::optional<std::string> wholeText(const std::string& path, bool shortReadEnds) {
    std::string text;
    if (openAndReadAt(AT_FDCWD, path.c_str(), text, shortReadEnds) != 0) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> readFileText(const std::string& path) { return wholeText(path, false); }

std::optional<std::string> readGeneratedText(const std::string& path) { return wholeText(path, true); }

int readFileInto(const std::string& path, std::string& text) {
    return openAndReadAt(AT_FDCWD, path.c_str(), text, false);
}

MetricStatus readFailureStatus(int error) {
    switch (error) {
        case EACCES:
        case EPERM: return MetricStatus::PermissionDenied;
        case ENOENT: return MetricStatus::Unavailable;
        default: return MetricStatus::ProviderError;
    }
}

int readGeneratedInto(const std::string& path, std::string& text) {
    return openAndReadAt(AT_FDCWD, path.c_str(), text, true);
}

int readGeneratedAt(int directoryFd, const char* name, std::string& text) {
    return openAndReadAt(directoryFd, name, text, true);
}

int rereadGenerated(int fd, std::string& text) { return readFromStart(fd, text, true); }

int rereadRecords(int fd, std::string& text) { return readFromStart(fd, text, false); }

std::vector<std::string> directoryEntries(const std::string& path) {
    std::vector<std::string> names;
    DIR* directory = ::opendir(path.c_str());
    if (directory == nullptr) return names;
    while (const dirent* entry = ::readdir(directory)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(directory);
    // readdir promises no order. This one is by bytes, so "card10" comes before "card2".
    std::sort(names.begin(), names.end());
    return names;
}

std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty() || directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

}  // namespace vtl::lnx
