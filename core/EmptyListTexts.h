#pragma once

// What the window and the console report say for a list that was read and is
// empty, so that it does not pass for one that could not be read.

namespace vtl {

inline constexpr const char* kNoStartupItemsText = "No startup items in the Run keys or startup folders";
inline constexpr const char* kNoSessionsText = "No user sessions";
inline constexpr const char* kNoDisksText = "No disks reported";

}  // namespace vtl
