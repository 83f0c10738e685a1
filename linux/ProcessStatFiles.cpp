/*
 * Serves stat reads from descriptors kept by pid. read() tries the kept descriptor first and opens
 * the file anew when that yields nothing; forgetUnseen() then closes those that the pass did not
 * use. Both rely on generation_, the number of the current pass.
 */
#include "linux/ProcessStatFiles.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "linux/FileText.h"

namespace vtl::lnx {

// A soft limit of 1024 gives 512, which is also the figure used when the limit is unknown or
// infinite.
std::size_t ProcessStatFiles::defaultBudget() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 512;
    return static_cast<std::size_t>(limit.rlim_cur / 2);
}

ProcessStatFiles::~ProcessStatFiles() {
    for (const auto& [pid, file] : files_) ::close(file.fd);
}

int ProcessStatFiles::read(int procFd, std::uint32_t pid, const char* pidName, std::string& text) {
    if (const auto kept = files_.find(pid); kept != files_.end()) {
        if (rereadGenerated(kept->second.fd, text) == 0 && !text.empty()) {
            kept->second.lastSeen = generation_;
            return 0;
        }
        // The process it belonged to has exited; the id may now be another's.
        ::close(kept->second.fd);
        files_.erase(kept);
    }
    const std::string path = std::string(pidName) + "/stat";
    const int fd = ::openat(procFd, path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        text.clear();
        return errno;
    }
    const int error = rereadGenerated(fd, text);
    // A descriptor that is not stored is closed at once, as nothing else would own it.
    if (error == 0 && files_.size() < budget_) {
        files_.emplace(pid, OpenFile{fd, generation_});
    } else {
        ::close(fd);
    }
    return error;
}

void ProcessStatFiles::forgetUnseen() {
    for (auto it = files_.begin(); it != files_.end();) {
        if (it->second.lastSeen == generation_) {
            ++it;
        } else {
            ::close(it->second.fd);
            it = files_.erase(it);
        }
    }
    // Moves on only after the sweep, so files stamped in this pass must be read again to survive
    // the next.
    ++generation_;
}

}  // namespace vtl::lnx
