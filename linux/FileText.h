#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/MetricStatus.h"

// The providers' few ways of reading procfs and sysfs. Files there report a
// size of 0 and are generated on read, so they are read to the end in
// chunks rather than by their size.

namespace vtl::lnx {

// The whole file; nothing when it cannot be opened or read.
std::optional<std::string> readFileText(const std::string& path);

// The same into `text`; 0, or the errno of the failed open or read.
int readFileInto(const std::string& path, std::string& text);

// What a failed open, read or listing says about a list read from it:
// PermissionDenied when refused, Unavailable when the file is not there,
// ProviderError otherwise.
MetricStatus readFailureStatus(int error);

// The same for a file the kernel generates in one piece: a sysfs attribute,
// /proc/stat, /proc/meminfo, a process's stat, status and io. Its first read
// returns all of it when it fits, so a read that falls short is taken as the
// end without another read to find it. Not for files generated record by
// record (mountinfo, diskstats, cpuinfo, swaps), whose reads may fall short
// before the end.
std::optional<std::string> readGeneratedText(const std::string& path);

// Reads such a file at `path`, or at `name` below the open directory
// `directoryFd`, into `text` (replacing its contents, keeping its capacity,
// so a caller reading many files reuses one buffer). Returns 0, or the errno
// of the failed open or read.
int readGeneratedInto(const std::string& path, std::string& text);
int readGeneratedAt(int directoryFd, const char* name, std::string& text);

// Reads such a file again from its start through the descriptor `fd`, which
// stays open; the kernel generates the contents afresh. Returns 0 or errno.
int rereadGenerated(int fd, std::string& text);
// The same for a file generated record by record: read until a read
// returns nothing.
int rereadRecords(int fd, std::string& text);

// The names in a directory, without "." and "..", sorted; empty when it
// cannot be listed.
std::vector<std::string> directoryEntries(const std::string& path);

// "a" + "/" + "b".
std::string joinPath(const std::string& directory, const std::string& name);

}  // namespace vtl::lnx
