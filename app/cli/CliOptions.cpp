#include "app/cli/CliOptions.h"

namespace vtl::cli {

CliParseResult parseCliArguments(const std::vector<std::string>& arguments) {
    CliParseResult result;
    bool once = false;
    bool search = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            result.options.mode = CliMode::Help;
            return result;
        }
        if (argument == "--once") {
            once = true;
        } else if (argument == "--json") {
            result.options.json = true;
        } else if (argument == "--search") {
            if (i + 1 == arguments.size()) {
                result.error = "--search needs the text to look for";
                return result;
            }
            search = true;
            result.options.searchText = arguments[++i];
        } else if (argument.rfind("--search=", 0) == 0) {
            search = true;
            result.options.searchText = argument.substr(9);
        } else {
            result.error = "unknown option '" + argument + "'";
            return result;
        }
    }
    if (search && (once || result.options.json)) {
        result.error = "--search cannot be combined with --once or --json";
        return result;
    }
    if (search) {
        result.options.mode = CliMode::Search;
    } else if (once) {
        result.options.mode = CliMode::Once;
    } else if (result.options.json) {
        result.options.mode = CliMode::Stream;
    }
    return result;
}

const char* cliUsage() {
    return "usage: vantrel-cli [--once] [--json] [--search TEXT] [--help]\n"
           "\n"
           "Samples this machine and prints what it finds.\n"
           "\n"
           "  (no option)    one summary line a second until Ctrl+C\n"
           "  --once         wait for the second CPU sample, print a full report and exit\n"
           "  --json         one JSON object per snapshot until Ctrl+C (with --once: just one)\n"
           "  --search TEXT  processes, services, startup items, disks, volumes and\n"
           "                 network interfaces matching TEXT, best first\n"
           "  --help         this text\n"
           "\n"
           "Reads vantrel.cfg in the working directory for its sample rates and history\n"
           "retention, without rewriting it. Log lines go to standard error\n"
           "(VTL_LOG_LEVEL=debug for more).\n";
}

}  // namespace vtl::cli
