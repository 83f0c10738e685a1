#pragma once

#include <string>

namespace vtl {

// Puts the file `source` in the place of `target` in one step, replacing
// `target` if it exists: a reader sees either the old file or the new one,
// never a mix. Both are in the same directory. False when nothing moved;
// `source` is then still there.
bool replaceFile(const std::string& source, const std::string& target);

}  // namespace vtl
