#pragma once

#include <cstdint>
#include <string>

namespace vtl {

// The name of a file a person saves, from the local time it was made and
// what it holds: "2026-12-17 0930 cpu.total.csv". Local time, because that
// is what the person remembers when looking for it; the times inside the
// files are UTC. Characters no file name may hold on either platform (path
// separators among them) become '_' in `what`, which may come from outside
// (a process's name).
std::string exportFileName(std::int64_t timeMs, const std::string& what, const std::string& extension);
// The same without an extension, for a folder: "2026-12-17 0930 cpu.sustained".
std::string exportFolderName(std::int64_t timeMs, const std::string& what);

}  // namespace vtl
