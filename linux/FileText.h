#pragma once

#include <optional>
#include <string>
#include <vector>

// The providers' few ways of reading procfs and sysfs. Files there report a
// size of 0 and are generated on read, so they are read to the end in
// chunks rather than by their size.

namespace vtl::lnx {

// The whole file; nothing when it cannot be opened or read.
std::optional<std::string> readFileText(const std::string& path);

// Reads the file at `path` into `text` (replacing its contents, keeping its
// capacity, so a caller reading many files reuses one buffer). Returns 0, or
// the errno of the failed open or read.
int readFileInto(const std::string& path, std::string& text);

// The same for the file `name` below the open directory `directoryFd`.
int readFileAt(int directoryFd, const char* name, std::string& text);

// The names in a directory, without "." and "..", sorted; empty when it
// cannot be listed.
std::vector<std::string> directoryEntries(const std::string& path);

// "a" + "/" + "b".
std::string joinPath(const std::string& directory, const std::string& name);

}  // namespace vtl::lnx
