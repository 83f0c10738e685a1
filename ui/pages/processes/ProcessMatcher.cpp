/*
 * Folds the typed text once, then looks for it anywhere in a process's pid, name, user or image
 * path, stopping at the first hit.
 */
#include "ui/pages/processes/ProcessMatcher.h"

#include <algorithm>
#include <charconv>

#include "core/CaseFold.h"
#include "ui/text/TextUtf16.h"

namespace vtl {

ProcessMatcher::ProcessMatcher(std::u16string_view typed) {
    appendFolded(toUtf8(typed), needle_);
    needleIsDigits_ = std::all_of(needle_.begin(), needle_.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ProcessMatcher::matches(const ProcessInfo& process) {
    if (needle_.empty()) return true;
    if (needleIsDigits_) {
        // Ten characters hold the largest 32-bit pid, 4294967295. The search is for a part, so
        // "23" finds pid 1234; digits not found here are still looked for in the texts below.
        char digits[10];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), process.pid);
        if (std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)).find(needle_) !=
            std::string_view::npos) {
            return true;
        }
    }
    return foundIn(process.name) || foundIn(process.user) || foundIn(process.imagePath);
}

bool ProcessMatcher::foundIn(std::string_view text) {
    // Folding never lengthens a text, so a shorter one cannot hold the needle.
    if (text.size() < needle_.size()) return false;
    // appendFolded adds to the buffer, so the previous field must go first.
    folded_.clear();
    appendFolded(text, folded_);
    return folded_.find(needle_) != std::string::npos;
}

}  // namespace vtl
