// libFuzzer target for the configuration loader: any bytes may be in
// "vantrel.cfg" (a user's editor, a half-written file from another program,
// a damaged disk). For every input the loader must return, with each value
// in its range, at most one warning per numeric key, and a record that
// survives its own save and reload unchanged.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/AppConfig.h"
#include "core/Logger.h"

namespace {

std::string scratchPath(const char* suffix) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/vtl-config-fuzz-" + std::to_string(getpid()) + suffix;
}

const std::string& inputPath() {
    static const std::string path = scratchPath(".in");
    return path;
}

const std::string& savedPath() {
    static const std::string path = scratchPath(".cfg");
    return path;
}

std::size_t warningCount = 0;

bool inRange(std::int32_t value, std::int32_t lowest, std::int32_t highest) {
    return value >= lowest && value <= highest;
}

bool wellFormed(const vtl::AppConfig& c) {
    const auto theme = static_cast<std::int32_t>(c.theme);
    return inRange(theme, 0, 3) && inRange(c.cpuSampleHz, 1, 10) && inRange(c.memorySampleHz, 1, 4) &&
           inRange(c.diskSampleHz, 1, 4) && inRange(c.networkSampleHz, 1, 4) && inRange(c.processSampleHz, 1, 2) &&
           inRange(c.thermalSampleHz, 1, 2) && inRange(c.historyRetentionDays, 1, 90);
}

void fail(const char* what) {
    std::fprintf(stderr, "config fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Warnings are counted, not printed: millions of lines would only slow the run.
    vtl::Logger::instance().setSink([](vtl::LogLevel, const std::string&) { ++warningCount; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(inputPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) fail("could not write the input file");
    }
    warningCount = 0;
    const vtl::AppConfig config = vtl::loadConfig(inputPath());
    if (!wellFormed(config)) fail("a loaded value is out of its range");
    if (warningCount > 7) fail("more warnings than numeric keys");

    warningCount = 0;
    if (!config.save(savedPath())) fail("save failed");
    if (!(vtl::loadConfig(savedPath()) == config)) fail("the saved record reads back differently");
    if (warningCount != 0) fail("the saved file warns when read back");
    // Removed after every input: libFuzzer ends the process without running
    // exit handlers.
    std::remove(inputPath().c_str());
    std::remove(savedPath().c_str());
    return 0;
}
