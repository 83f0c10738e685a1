#pragma once

#include <string>

// A procfs or sysfs file that a sampler reads at every pass: opened once and
// read from its start each time (the kernel generates the contents afresh),
// which spares the path walk, the open and the close of each pass. Used by
// one thread.

namespace vtl::lnx {

class KeptFile {
public:
    // How the kernel makes the file: in one piece (a sysfs attribute,
    // /proc/stat, /proc/meminfo), or record by record (mountinfo, diskstats,
    // swaps), whose reads may fall short before the end.
    enum class Generated { InOnePiece, ByRecord };

    KeptFile(std::string path, Generated generated);
    ~KeptFile();
    KeptFile(KeptFile&& other) noexcept;
    KeptFile& operator=(KeptFile&& other) noexcept;
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    // The whole file into `text`. A descriptor that no longer reads (its
    // device removed) is dropped and the path opened again once. Returns 0,
    // or the errno of the failed open or read (`text` then empty).
    int read(std::string& text);

    // The open descriptor, or -1 before the first successful read.
    int descriptor() const { return fd_; }

private:
    int readOpen(std::string& text) const;
    void close();

    std::string path_;
    Generated generated_;
    int fd_ = -1;
};

}  // namespace vtl::lnx
