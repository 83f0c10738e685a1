#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// A log file that never grows past a bound: when the next line would take
// the file over `maxBytes`, its lines move to `<path>.1` (replacing the ones
// there) and the file starts empty. At most twice the bound is kept on disk.
// Used by a service, which has no console; not locked itself, since the
// logger calls it under its own lock.

namespace vtl::cli {

class RotatingLogFile {
public:
    RotatingLogFile(std::string path, std::uint64_t maxBytes);
    ~RotatingLogFile();
    RotatingLogFile(const RotatingLogFile&) = delete;
    RotatingLogFile& operator=(const RotatingLogFile&) = delete;

    // Appends one line (cut to the bound when longer) and flushes it. False
    // when the file cannot be written (the line is then lost; there is
    // nowhere else to say so).
    bool write(const std::string& text);

    const std::string& path() const { return path_; }

private:
    bool open();
    void rotate();

    std::string path_;
    std::uint64_t maxBytes_;
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
};

}  // namespace vtl::cli
