/*
 * Turns the console program's arguments into a mode with its settings, or into an error text. A
 * leading "service" goes to a parser of its own; other arguments pass through one loop that notes
 * which options came, then through checks on their combinations, and only then is the mode chosen.
 * Both paths read option values and endpoints with the same helpers. Parsing ends at the first
 * problem with the options partly filled in, so a caller has to look at the error before using
 * them.
 */
#include "app/cli/CliOptions.h"

#include <algorithm>
#include <cctype>

namespace vtl::cli {
namespace {

// Shared by both parsers, so a bad endpoint reads the same after --serve and after service
// install.
constexpr const char* kServeFormError = "--serve needs [ADDRESS:]PORT, e.g. 9100, 0.0.0.0:9100 or [::1]:9100";

// Missing is kept apart from NotThisOption so that a caller can say which value is lacking instead
// of reporting an unknown option.
enum class ValueMatch { NotThisOption, Taken, Missing };

// "--name VALUE" (the value is the next argument) or "--name=VALUE".
ValueMatch takeValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name,
                     std::string& value) {
    // The next argument is taken as the value whatever it looks like: in "--search --once" the
    // text searched for is "--once". Moving i onto the value makes the caller's loop step past it;
    // in the "=" form i stays where it is.
    const std::string& argument = arguments[i];
    if (argument == name) {
        if (i + 1 == arguments.size()) return ValueMatch::Missing;
        value = arguments[++i];
        return ValueMatch::Taken;
    }
    // Searching back from position 0 can only match at the start, so this is a prefix test. The
    // "=" belongs to the prefix, which keeps a longer name such as "--served" from matching
    // "--serve". "--serve=9100" gives "9100", and "--serve=" gives an empty value that still
    // counts as Taken.
    if (argument.rfind(name + "=", 0) == 0) {
        value = argument.substr(name.size() + 1);
        return ValueMatch::Taken;
    }
    return ValueMatch::NotThisOption;
}

// "9100", "192.0.2.1:9100" or "[::1]:9100". Whether the address is a valid
// IP literal is for the server to say when it binds.
bool parseServeEndpoint(const std::string& text, CliOptions& options) {
    // Starts from the default address each time, so a bare port in a repeated --serve does not
    // keep the address of the one before it.
    options.serveAddress = CliOptions{}.serveAddress;
    std::string portText = text;
    if (!text.empty() && text.front() == '[') {
        // In "[::1]:9100" the "]:" is found at 4, so the address is the 3 characters from 1,
        // "::1", and the port text starts at 6. A bracketed address without a port is refused
        // here.
        const std::size_t close = text.find("]:");
        if (close == std::string::npos) return false;
        options.serveAddress = text.substr(1, close - 1);
        portText = text.substr(close + 2);
    } else if (const std::size_t colon = text.find(':'); colon != std::string::npos) {
        // With a second colon there is no telling where the address ends and the port begins:
        // "::1:9100" is itself a possible IPv6 address.
        if (text.find(':', colon + 1) != std::string::npos) return false;  // IPv6 without brackets
        options.serveAddress = text.substr(0, colon);
        portText = text.substr(colon + 1);
    }
    // The length limit comes before any conversion, so std::stoul gets at most 99999 and cannot
    // throw. It also refuses leading zeros beyond five characters, such as "009100". The digit
    // test rules out the signs and spaces that std::stoul would accept.
    const bool digits = !portText.empty() && portText.size() <= 5 &&
                        std::all_of(portText.begin(), portText.end(),
                                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    // An address left empty, as in ":9100", is refused rather than read as the default. "65536"
    // passes the digit test and fails here, while port 0 is accepted.
    if (options.serveAddress.empty() || !digits || std::stoul(portText) > 65535) return false;
    options.servePort = static_cast<std::uint16_t>(std::stoul(portText));
    return true;
}

constexpr const char* kServiceFormError =
    "service needs 'install --serve [ADDRESS:]PORT [--copy] [--force]' or 'uninstall', e.g. vantrel-cli service "
    "install --serve 9182";

// "service install --serve X [--copy] [--force]", "service uninstall",
// "service run --serve X".
CliParseResult parseServiceArguments(const std::vector<std::string>& arguments) {
    // The mode is set only on success; with an error it keeps its Summary default.
    CliParseResult result;
    const std::string command = arguments.size() > 1 ? arguments[1] : "";
    if (command == "uninstall" && arguments.size() == 2) {
        result.options.mode = CliMode::ServiceUninstall;
        return result;
    }
    const bool install = command == "install";
    bool endpointGiven = false;
    // A bare "service", an unknown command, or "uninstall" with anything after it leaves this
    // false. The loop is then skipped and the form error below is given.
    bool understood = install || command == "run";
    for (std::size_t i = 2; understood && i < arguments.size(); ++i) {
        std::string serveText;
        // A second --serve, or one without its value, matches no branch and falls to the last one.
        // The flags test for NotThisOption so that such a --serve is not compared with them, and
        // for install because "run" takes the endpoint alone.
        if (const ValueMatch served = takeValue(arguments, i, "--serve", serveText);
            served == ValueMatch::Taken && !endpointGiven) {
            if (!parseServeEndpoint(serveText, result.options)) {
                result.error = kServeFormError;
                return result;
            }
            endpointGiven = true;
        } else if (install && served == ValueMatch::NotThisOption && arguments[i] == "--copy") {
            result.options.copyIntoProgramFiles = true;
        } else if (install && served == ValueMatch::NotThisOption && arguments[i] == "--force") {
            result.options.forceInstall = true;
        } else {
            understood = false;
        }
    }
    // The endpoint has no default here: install and run both need a --serve.
    if (!understood || !endpointGiven) {
        result.error = kServiceFormError;
        return result;
    }
    result.options.mode = install ? CliMode::ServiceInstall : CliMode::ServiceRun;
    return result;
}

// A whole number of seconds, 1 to a day.
bool parseSeconds(const std::string& text, int& seconds) {
    constexpr int kLongest = 86'400;
    // Five characters are enough for 86400 and keep std::stoi within int. "99999" is converted and
    // then fails the range test, so the output may have been overwritten even when the result is
    // false.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return false;
    }
    seconds = std::stoi(text);
    return seconds >= 1 && seconds <= kLongest;
}

}  // namespace

bool isServiceMode(CliMode mode) {
    return mode == CliMode::ServiceInstall || mode == CliMode::ServiceUninstall || mode == CliMode::ServiceRun;
}

std::string serveEndpointText(const CliOptions& options) {
    const std::string& address = options.serveAddress;
    // A colon in the address means IPv6, which needs its brackets back before the port can follow:
    // "::1" with 9182 becomes "[::1]:9182", a form parseServeEndpoint reads to the same pair.
    const std::string host = address.find(':') == std::string::npos ? address : "[" + address + "]";
    return host + ":" + std::to_string(options.servePort);
}

CliParseResult parseCliArguments(const std::vector<std::string>& arguments) {
    // Only the first argument can select the service commands; later on, "service" is an unknown
    // option.
    if (!arguments.empty() && arguments.front() == "service") return parseServiceArguments(arguments);
    CliParseResult result;
    bool once = false;
    bool search = false;
    bool serve = false;
    bool report = false;
    bool secondsGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Help wins over whatever follows it, unread, but not over an error in an earlier
        // argument.
        if (argument == "--help" || argument == "-h") {
            result.options.mode = CliMode::Help;
            return result;
        }
        std::string serveText;
        if (argument == "--once") {
            once = true;
        } else if (argument == "--json") {
            result.options.json = true;
        } else if (argument == "--no-service-metrics") {
            result.options.serviceMetrics = false;
        } else if (const ValueMatch match = takeValue(arguments, i, "--search", result.options.searchText);
                   match != ValueMatch::NotThisOption) {
            if (match == ValueMatch::Missing) {
                result.error = "--search needs the text to look for";
                return result;
            }
            search = true;
        } else if (const ValueMatch served = takeValue(arguments, i, "--serve", serveText);
                   served != ValueMatch::NotThisOption) {
            if (served == ValueMatch::Missing || !parseServeEndpoint(serveText, result.options)) {
                result.error = kServeFormError;
                return result;
            }
            serve = true;
        } else if (const ValueMatch reported = takeValue(arguments, i, "--report", result.options.reportFolder);
                   reported != ValueMatch::NotThisOption) {
            // "--report=" counts as Taken with an empty value, so the folder is tested as well as
            // the match.
            if (reported == ValueMatch::Missing || result.options.reportFolder.empty()) {
                result.error = "--report needs the folder to write the report in";
                return result;
            }
            report = true;
        } else if (std::string secondsText; takeValue(arguments, i, "--seconds", secondsText) !=
                                            ValueMatch::NotThisOption) {
            // No test for Missing is needed: the text is then still empty, which parseSeconds
            // refuses with the same message.
            if (!parseSeconds(secondsText, result.options.reportSeconds)) {
                result.error = "--seconds needs a whole number of seconds from 1 to 86400";
                return result;
            }
            secondsGiven = true;
        } else {
            result.error = "unknown option '" + argument + "'";
            return result;
        }
    }
    // Combinations are checked after the loop, so the order in which the options were given makes
    // no difference.
    if (serve && (once || search || result.options.json)) {
        result.error = "--serve cannot be combined with --once, --json or --search";
        return result;
    }
    if (report && (once || search || serve || result.options.json)) {
        result.error = "--report cannot be combined with --once, --json, --search or --serve";
        return result;
    }
    if (secondsGiven && !report) {
        result.error = "--seconds goes with --report";
        return result;
    }
    if (!serve && !result.options.serviceMetrics) {
        result.error = "--no-service-metrics goes with --serve";
        return result;
    }
    if (search && (once || result.options.json)) {
        result.error = "--search cannot be combined with --once or --json";
        return result;
    }
    // The checks above leave at most one of report, serve and search, none of them with --once or
    // --json. Only the last two can meet: --once --json becomes Once with the json flag still set,
    // and --json alone becomes Stream. With no option the mode stays Summary.
    if (report) {
        result.options.mode = CliMode::Report;
    } else if (serve) {
        result.options.mode = CliMode::Serve;
    } else if (search) {
        result.options.mode = CliMode::Search;
    } else if (once) {
        result.options.mode = CliMode::Once;
    } else if (result.options.json) {
        result.options.mode = CliMode::Stream;
    }
    return result;
}

// The defaults quoted in this text are written by hand and have to follow those in CliOptions.
// "service run" is left out, as it is for the service manager to start.
const char* cliUsage() {
    return "usage: vantrel-cli [--once] [--json] [--search TEXT] [--serve [ADDRESS:]PORT [--no-service-metrics]]\n"
           "                   [--help]\n"
           "       vantrel-cli --report FOLDER [--seconds N]\n"
           "       vantrel-cli service install --serve [ADDRESS:]PORT [--copy] [--force]\n"
           "       vantrel-cli service uninstall\n"
           "\n"
           "Samples this machine and prints what it finds.\n"
           "\n"
           "  (no option)    one summary line a second until Ctrl+C\n"
           "  --once         wait for the second CPU sample, print a full report and exit\n"
           "  --json         one JSON object per snapshot until Ctrl+C (with --once: just one)\n"
           "  --search TEXT  processes, services, startup items, disks, volumes and\n"
           "                 network interfaces matching TEXT, best first\n"
           "  --serve [ADDRESS:]PORT\n"
           "                 serve the latest snapshot to Prometheus at\n"
           "                 http://ADDRESS:PORT/metrics until Ctrl+C; ADDRESS is an IP\n"
           "                 address, 127.0.0.1 when left out ([::1]:PORT for IPv6,\n"
           "                 0.0.0.0:PORT for every interface); port 0 picks a free one\n"
           "  --no-service-metrics\n"
           "                 with --serve: leave out the per-service CPU and memory\n"
           "                 series (Linux), for machines with many units\n"
           "  --report FOLDER [--seconds N]\n"
           "                 sample for N seconds (60 when left out), then write into\n"
           "                 FOLDER the text report, its JSON, a CSV per headline\n"
           "                 metric over the run and the active insights; exit code 0\n"
           "                 only when every file was written\n"
           "  --help         this text\n"
           "  service install --serve [ADDRESS:]PORT\n"
           "                 (Windows, elevated console) register --serve as a service\n"
           "                 that starts at boot; 'service uninstall' removes it. The\n"
           "                 install refuses a program that others than administrators\n"
           "                 may change; --copy installs a copy in Program Files\\Vantrel,\n"
           "                 --force installs it where it is anyway\n"
           "\n"
           "Reads vantrel.cfg in the working directory for its sample rates and history\n"
           "retention, without rewriting it. Log lines go to standard error\n"
           "(VTL_LOG_LEVEL=debug for more).\n";
}

}  // namespace vtl::cli
