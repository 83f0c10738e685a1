#pragma once

#include <string>
#include <string_view>

namespace vtl {

// Where a new file went, or why it could not be written.
struct NewFile {
    std::string path;   // UTF-8; empty when nothing was written
    std::string error;  // one sentence; empty when the file was written

    bool written() const { return error.empty(); }
};

// Writes `contents` as a new file called `name` in `folder` (both UTF-8),
// creating the folder and its parents when missing. An existing file is
// never replaced: the name takes a suffix before its extension instead,
// "report.csv", "report (2).csv", "report (3).csv". The contents go to a
// temporary file first and take the name only when complete, so a full disk
// or a folder without rights leaves nothing behind.
NewFile writeNewFile(const std::string& folder, const std::string& name, std::string_view contents);

// Whether `name` could be written into `folder` (made when missing): empty
// when it could, else writeNewFile's sentence for it. Nothing is left in the
// folder; for asking before the work that the file is the end of.
std::string folderRefusal(const std::string& folder, const std::string& name);

// Makes a new folder called `name` in `parent` (both UTF-8, the parent made
// when missing), never one that is there: "name (2)" and so on instead. The
// path is that of the folder made.
NewFile makeNewFolder(const std::string& parent, const std::string& name);

// Removes a folder makeNewFolder made, with what was written into it, when
// what it was for could not be finished.
void discardNewFolder(const std::string& path);

// `name` inside `folder` (both UTF-8), joined with the platform's separator.
std::string childPath(const std::string& folder, const std::string& name);

// "report (2).csv" for "report.csv" and 2; the name itself for 1.
std::string numberedName(const std::string& name, int number);

}  // namespace vtl
