#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

// Keeps each process's /proc/[pid]/stat open between enumerations and reads
// it again from its start, so that the one file read for every process every
// second costs one system call instead of three (open, read, close). A file
// kept open stays bound to its process: once that process has exited, reads
// fail, and an id reused by a new process is opened afresh. At most `budget`
// files are kept; beyond that a process's file is opened for each read. Used
// only by the enumerating (collector) thread.

namespace vtl::lnx {

class ProcessStatFiles {
public:
    // Half the descriptors the process may open, leaving the rest to
    // everything else it does.
    static std::size_t defaultBudget();

    explicit ProcessStatFiles(std::size_t budget = defaultBudget()) : budget_(budget) {}
    ~ProcessStatFiles();
    ProcessStatFiles(const ProcessStatFiles&) = delete;
    ProcessStatFiles& operator=(const ProcessStatFiles&) = delete;

    // The stat of process `pid` (whose directory below the open /proc
    // directory `procFd` is `pidName`) into `text`. Returns 0 or the errno
    // of the failed open or read.
    int read(int procFd, std::uint32_t pid, const char* pidName, std::string& text);

    // Closes the files of the processes not read since the previous call:
    // they have exited. Called once after each enumeration.
    void forgetUnseen();

    std::size_t openCount() const { return files_.size(); }

private:
    struct OpenFile {
        int fd = -1;
        std::uint64_t lastSeen = 0;
    };

    std::size_t budget_;
    std::unordered_map<std::uint32_t, OpenFile> files_;
    std::uint64_t generation_ = 0;
};

}  // namespace vtl::lnx
