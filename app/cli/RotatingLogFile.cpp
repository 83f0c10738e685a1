#include "app/cli/RotatingLogFile.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace vtl::cli {

RotatingLogFile::RotatingLogFile(std::string path, std::uint64_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes) {}

RotatingLogFile::~RotatingLogFile() {
    if (file_ != nullptr) std::fclose(file_);
}

bool RotatingLogFile::open() {
    file_ = std::fopen(path_.c_str(), "ab");
    if (file_ == nullptr) return false;
    std::error_code error;
    const std::uintmax_t existing = std::filesystem::file_size(path_, error);
    size_ = error ? 0 : existing;
    return true;
}

// Copied and emptied rather than renamed: a service account may hold write
// rights on the two files without any right on the folder they are in.
void RotatingLogFile::rotate() {
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ignored;
    std::filesystem::copy_file(path_, path_ + ".1", std::filesystem::copy_options::overwrite_existing, ignored);
    if (std::FILE* emptied = std::fopen(path_.c_str(), "wb")) std::fclose(emptied);
}

bool RotatingLogFile::write(const std::string& text) {
    // A line longer than the bound is cut to it, so the bound holds for any line.
    const std::string line = text.size() <= maxBytes_ ? text : text.substr(0, maxBytes_ - 1) + "\n";
    if (file_ == nullptr && !open()) return false;
    if (size_ > 0 && size_ + line.size() > maxBytes_) {
        rotate();
        if (!open()) return false;
    }
    const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fflush(file_) == 0;
    size_ += line.size();
    return written;
}

}  // namespace vtl::cli
