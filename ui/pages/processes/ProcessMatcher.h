#pragma once

#include <string>
#include <string_view>

#include "core/TelemetryRecords.h"

namespace vtl {

// Finds a typed text in a process's name, image path, user name or pid
// written in decimal, ignoring case (core/CaseFold.h). The text is folded
// once; each record's texts are folded into one reused buffer, so matching a
// whole snapshot allocates nothing after its first long path. UI thread
// only, one frame at a time.
class ProcessMatcher {
public:
    explicit ProcessMatcher(std::u16string_view typed);

    // Nothing typed: every process matches.
    bool empty() const { return needle_.empty(); }
    bool matches(const ProcessInfo& process);

private:
    bool foundIn(std::string_view text);

    std::string needle_;  // folded UTF-8
    bool needleIsDigits_ = false;
    std::string folded_;  // scratch for one field
};

}  // namespace vtl
