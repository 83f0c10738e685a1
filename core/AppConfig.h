#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "core/AlertLevel.h"

// The user's settings and their file, "vantrel.cfg": lines of key=value read
// once at start-up and rewritten in full at start-up and on each theme
// change (the theme, the alert level). Only the UI thread touches them.

namespace vtl {

enum class Theme : std::int32_t { GreenPhosphor = 0, Amber = 1, White = 2, Blue = 3 };

// The name a theme has in the file; any value outside 1 to 3 gives
// "green-phosphor".
const char* themeName(Theme theme);

struct AppConfig {
    Theme theme = Theme::GreenPhosphor;
    std::int32_t cpuSampleHz = 5;           // 1 to 10
    std::int32_t memorySampleHz = 2;        // 1 to 4
    std::int32_t diskSampleHz = 2;          // 1 to 4
    std::int32_t networkSampleHz = 2;       // 1 to 4
    std::int32_t processSampleHz = 1;       // 1 to 2
    std::int32_t thermalSampleHz = 1;       // 1 to 2
    std::int32_t historyRetentionDays = 7;  // 1 to 90
    // How often the window shows a new snapshot, in milliseconds.
    std::int32_t updateIntervalMs = 1000;  // 250 to 10000
    // No animation anywhere. The window shows measured values as they are
    // and animates nothing, so nothing reads it today; it stays so that the
    // user's choice survives in the file.
    bool reducedMotion = false;
    // Which insights become alerts, after how many evaluations in a row, and
    // how many quiet evaluations before the same finding may alert again.
    AlertLevel alerts = AlertLevel::Off;
    std::int32_t alertAfter = 3;   // 1 to 60
    std::int32_t alertRearm = 12;  // 1 to 720
    // Closing the window hides it beside the clock; the monitor keeps running.
    bool closeToTray = false;

    // Writes the fifteen lines of the file. The old file is replaced only once the
    // new one is complete, so a failed write leaves it as it was. True when
    // the new file is in place.
    bool save(const std::string& path) const;

    friend bool operator==(const AppConfig&, const AppConfig&) = default;
};

// The settings of the file at `path`. Never fails: a file that cannot be
// opened gives the defaults; an invalid number logs a WARN line and keeps its
// default; numbers out of range are clamped.
AppConfig loadConfig(const std::string& path);

// The same reading from any stream of the file's bytes.
AppConfig readConfig(std::istream& in);

}  // namespace vtl
