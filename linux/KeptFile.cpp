/*
 * Keeps one descriptor per file across reads and reopens the path when it stops delivering. The
 * object owns the descriptor, and -1 marks that there is none.
 */
#include "linux/KeptFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "linux/FileText.h"

namespace vtl::lnx {

KeptFile::KeptFile(std::string path, Generated generated) : path_(std::move(path)), generated_(generated) {}

KeptFile::~KeptFile() { close(); }

// Leaves -1 in the source, so its destructor cannot close the descriptor now owned here.
KeptFile::KeptFile(KeptFile&& other) noexcept
    : path_(std::move(other.path_)), generated_(other.generated_), fd_(std::exchange(other.fd_, -1)) {}

KeptFile& KeptFile::operator=(KeptFile&& other) noexcept {
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        generated_ = other.generated_;
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void KeptFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int KeptFile::readOpen(std::string& text) const {
    return generated_ == Generated::InOnePiece ? rereadGenerated(fd_, text) : rereadRecords(fd_, text);
}

int KeptFile::read(std::string& text) {
    if (fd_ >= 0) {
        // An empty result also counts as a dead descriptor here. After a fresh open, empty text is
        // accepted as success.
        if (readOpen(text) == 0 && !text.empty()) return 0;
        close();
    }
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        text.clear();
        return errno;
    }
    const int error = readOpen(text);
    if (error != 0) {
        close();
        text.clear();
    }
    return error;
}

}  // namespace vtl::lnx
