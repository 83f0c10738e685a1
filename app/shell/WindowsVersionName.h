#pragma once

#include <cstdio>
#include <string>

namespace vtl {

// Windows 11 still reports itself as version 10.0; only its build number,
// from 22000 on, tells the two apart.
inline std::string windowsVersionName(unsigned long major, unsigned long minor, unsigned long build) {
    constexpr unsigned long firstWindows11Build = 22000;
    char text[96];
    if (major == 10 && minor == 0 && build >= firstWindows11Build) {
        std::snprintf(text, sizeof text, "Windows 11, version %lu.%lu build %lu", major, minor, build);
    } else {
        std::snprintf(text, sizeof text, "Windows %lu.%lu build %lu", major, minor, build);
    }
    return text;
}

}  // namespace vtl
