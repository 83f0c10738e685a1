#include "core/AppConfig.h"

#include <cstdio>
#include <fstream>
#include <istream>
#include <map>

#include "core/FileReplace.h"
#include "core/Logger.h"

namespace vtl {
namespace {

struct NumericKey {
    const char* key;
    std::int32_t AppConfig::*member;
    std::int32_t lowest;
    std::int32_t highest;
};

// In the order they are applied and written.
constexpr NumericKey kNumericKeys[] = {
    {"cpuSampleHz", &AppConfig::cpuSampleHz, 1, 10},
    {"memorySampleHz", &AppConfig::memorySampleHz, 1, 4},
    {"diskSampleHz", &AppConfig::diskSampleHz, 1, 4},
    {"networkSampleHz", &AppConfig::networkSampleHz, 1, 4},
    {"processSampleHz", &AppConfig::processSampleHz, 1, 2},
    {"thermalSampleHz", &AppConfig::thermalSampleHz, 1, 2},
    {"historyRetentionDays", &AppConfig::historyRetentionDays, 1, 90},
    {"updateIntervalMs", &AppConfig::updateIntervalMs, 250, 10'000},
    {"alertAfter", &AppConfig::alertAfter, 1, 60},
    {"alertRearm", &AppConfig::alertRearm, 1, 720},
};

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Base 10 as strtol reads it (leading white space, an optional sign), except
// that the whole text must be used: a value with anything after its digits,
// a trailing space included, is invalid, as is one without digits or outside
// the 32-bit range.
bool parseInt32(const std::string& text, std::int32_t& result) {
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const std::size_t firstDigit = at;
    std::int64_t magnitude = 0;
    constexpr std::int64_t kLargestMagnitude = std::int64_t{1} << 31;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > kLargestMagnitude) return false;  // also keeps the sum from overflowing
    }
    if (at == firstDigit || at != text.size()) return false;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX) return false;
    result = static_cast<std::int32_t>(value);
    return true;
}

Theme themeFromName(const std::string& name) {
    if (name == "amber") return Theme::Amber;
    if (name == "white") return Theme::White;
    if (name == "blue") return Theme::Blue;
    return Theme::GreenPhosphor;
}

// Exactly "true" or "false"; anything else keeps the default.
void readSwitch(const std::map<std::string, std::string>& values, const char* key, bool& member) {
    if (const auto found = values.find(key); found != values.end()) {
        if (found->second == "true") member = true;
        if (found->second == "false") member = false;
    }
}

}  // namespace

const char* themeName(Theme theme) {
    switch (theme) {
        case Theme::Amber: return "amber";
        case Theme::White: return "white";
        case Theme::Blue: return "blue";
        case Theme::GreenPhosphor: break;
    }
    return "green-phosphor";
}

AppConfig readConfig(std::istream& in) {
    std::map<std::string, std::string> values;  // the last line of a key wins
    std::string line;
    while (std::getline(in, line)) {
        // A line break of carriage return and line feed counts as one break,
        // as text-mode reading on Windows would make it.
        if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        values[line.substr(0, equals)] = line.substr(equals + 1);
    }

    AppConfig config;
    for (const NumericKey& numeric : kNumericKeys) {
        std::int32_t& member = config.*numeric.member;
        if (const auto found = values.find(numeric.key); found != values.end()) {
            if (!parseInt32(found->second, member)) {
                Logger::instance().log(LogLevel::WARN, "config",
                                       std::string("ignored invalid value for ") + numeric.key);
            }
        }
        if (member < numeric.lowest) member = numeric.lowest;
        if (member > numeric.highest) member = numeric.highest;
    }
    if (const auto found = values.find("theme"); found != values.end()) {
        config.theme = themeFromName(found->second);
    }
    readSwitch(values, "reducedMotion", config.reducedMotion);
    readSwitch(values, "closeToTray", config.closeToTray);
    if (const auto found = values.find("alerts"); found != values.end()) {
        config.alerts = alertLevelFromName(found->second);
    }
    return config;
}

AppConfig loadConfig(const std::string& path) {
    // Binary, with the carriage returns handled above, so that the bytes read
    // are the same in every build (text mode on Windows would also stop at a
    // stray Ctrl-Z).
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in) return AppConfig{};
    return readConfig(in);
}

bool AppConfig::save(const std::string& path) const {
    // The new content goes to a file of its own beside the old one and takes
    // the old one's place only when complete: a full disk, a locked or
    // read-only directory, or the program dying half-way leaves the user's
    // settings as they were instead of a truncated file.
    const std::string temporary = path + ".tmp";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::out | std::ios::trunc);  // text: the platform's line breaks
        if (!out) return false;  // nothing was created, so nothing to remove
        out << "# Vantrel configuration (v1)\n";
        out << "theme=" << themeName(theme) << '\n';
        for (const NumericKey& numeric : kNumericKeys) out << numeric.key << '=' << this->*numeric.member << '\n';
        out << "reducedMotion=" << (reducedMotion ? "true" : "false") << '\n';
        out << "alerts=" << alertLevelName(alerts) << '\n';
        out << "closeToTray=" << (closeToTray ? "true" : "false") << '\n';
        out.close();
        written = !out.fail();
    }
    if (written && replaceFile(temporary, path)) return true;
    std::remove(temporary.c_str());
    return false;
}

}  // namespace vtl
