#pragma once

#include <string>
#include <vector>

namespace vtl::cli {

enum class CliMode {
    Summary,  // one line a second until interrupted
    Once,     // one report, then exit
    Stream,   // JSON: one object per published snapshot until interrupted
    Search,   // machine search results
    Help,
};

struct CliOptions {
    CliMode mode = CliMode::Summary;
    bool json = false;  // --once --json prints one JSON object instead of the text report
    std::string searchText;
};

struct CliParseResult {
    CliOptions options;
    std::string error;  // empty when the arguments were understood
};

// The arguments after the program name, as UTF-8.
CliParseResult parseCliArguments(const std::vector<std::string>& arguments);

const char* cliUsage();

}  // namespace vtl::cli
