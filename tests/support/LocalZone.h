#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace vtl::test {

// Sets the process's local time zone (a POSIX TZ rule) for the object's
// life and puts back the one it found.
class LocalZone {
public:
    explicit LocalZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        set(zone);
    }
    ~LocalZone() { set(old_.empty() ? nullptr : old_.c_str()); }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    static void set(const char* zone) {
#ifdef _WIN32
        _putenv_s("TZ", zone ? zone : "");
        _tzset();
#else
        zone ? setenv("TZ", zone, 1) : unsetenv("TZ");
        tzset();
#endif
    }
    std::string old_;
};

// Central Europe: clocks go from 02:00 to 03:00 local time at
// 2026-03-29T01:00:00Z.
inline constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

}  // namespace vtl::test
