/*
 * Runs parseCliArguments over lists of arguments and compares the exact error text and the parsed
 * options with what is expected. Apart from one short test the cases sit in tables: a loop parses
 * a row, checks the error first and goes on to the options only when the parse succeeded. In a row
 * that expects an error the other columns are therefore not compared. No state passes from one row
 * to the next.
 */
#include <gtest/gtest.h>

#include "app/cli/CliOptions.h"

namespace vtl::cli {
namespace {

// The arguments as a command line shows them, to say which case failed.
std::string commandLine(const std::vector<std::string>& arguments) {
    // Nothing is quoted, so an argument that itself holds a space reads like two. An empty list
    // gives an empty string.
    std::string line;
    for (const std::string& argument : arguments) line += argument + " ";
    return line;
}

// A later argument can decide the mode: --once then -h ends as Help, and --json then --once as
// Once with json still true. The text for --search may be the next argument, spaces included, or
// follow an equals sign.
TEST(CliOptionsTest, ArgumentTable) {
    const struct {
        std::vector<std::string> arguments;
        CliMode mode;
        bool json;
        const char* searchText;
        const char* error;
    } cases[] = {
        {{}, CliMode::Summary, false, "", ""},
        {{"--once"}, CliMode::Once, false, "", ""},
        {{"--json"}, CliMode::Stream, true, "", ""},
        {{"--json", "--once"}, CliMode::Once, true, "", ""},
        {{"--search", "svc host"}, CliMode::Search, false, "svc host", ""},
        {{"--search=caf\xc3\xa9"}, CliMode::Search, false, "caf\xc3\xa9", ""},
        {{"--help"}, CliMode::Help, false, "", ""},
        {{"--once", "-h"}, CliMode::Help, false, "", ""},
        {{"--verbose"}, CliMode::Summary, false, "", "unknown option '--verbose'"},
        {{"once"}, CliMode::Summary, false, "", "unknown option 'once'"},
        {{"--search"}, CliMode::Summary, false, "", "--search needs the text to look for"},
        {{"--search", "x", "--once"}, CliMode::Summary, false, "x",
         "--search cannot be combined with --once or --json"},
    };
    for (const auto& c : cases) {
        const CliParseResult result = parseCliArguments(c.arguments);
        // The first row has no element 0 to name, so it gets a label of its own. Rows with the
        // same first argument, such as those starting with --search, share a label.
        const std::string where = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(result.error, c.error) << where;
        // A refused row ends here. The row with --search x --once lists x as its search text, for
        // example, but that column is not looked at.
        if (!result.error.empty()) continue;
        EXPECT_EQ(result.options.mode, c.mode) << where;
        EXPECT_EQ(result.options.json, c.json) << where;
        EXPECT_EQ(result.options.searchText, c.searchText) << where;
    }
}

// Service series are on by default when serving, and the flag turns them off without changing the
// mode. Without --serve the flag is refused, although --once is valid by itself.
TEST(CliOptionsTest, ServiceSeriesAreLeftOutOnlyFromTheEndpoint) {
    EXPECT_TRUE(parseCliArguments({"--serve", "9100"}).options.serviceMetrics);
    const CliParseResult without = parseCliArguments({"--serve", "9100", "--no-service-metrics"});
    EXPECT_EQ(without.error, "");
    EXPECT_EQ(without.options.mode, CliMode::Serve);
    EXPECT_FALSE(without.options.serviceMetrics);
    EXPECT_EQ(parseCliArguments({"--no-service-metrics", "--once"}).error, "--no-service-metrics goes with --serve");
}

TEST(CliOptionsTest, ServeEndpointTable) {
    constexpr const char* kFormError = "--serve needs [ADDRESS:]PORT, e.g. 9100, 0.0.0.0:9100 or [::1]:9100";
    const struct {
        std::vector<std::string> arguments;
        const char* address;
        // Sixteen bits hold 0 to 65535, and both ends are accepted. 65536 has to be refused, not
        // wrapped to 0, and 99999999999999999999 does not even fit in 64 bits.
        std::uint16_t port;
        const char* error;
    } cases[] = {
        {{"--serve", "9100"}, "127.0.0.1", 9100, ""},
        {{"--serve=9100"}, "127.0.0.1", 9100, ""},
        {{"--serve", "0.0.0.0:9182"}, "0.0.0.0", 9182, ""},
        {{"--serve", "[::1]:65535"}, "::1", 65535, ""},
        {{"--serve", "[::]:1"}, "::", 1, ""},
        {{"--serve", "0"}, "127.0.0.1", 0, ""},
        {{"--serve", "0.0.0.0:1", "--serve", "2"}, "127.0.0.1", 2, ""},
        {{"--serve", "localhost:80"}, "localhost", 80, ""},  // refused later, when binding
        {{"--serve"}, "", 0, kFormError},
        {{"--serve", ""}, "", 0, kFormError},
        {{"--serve", "65536"}, "", 0, kFormError},
        {{"--serve", "99999999999999999999"}, "", 0, kFormError},
        {{"--serve", "-1"}, "", 0, kFormError},
        {{"--serve", "+80"}, "", 0, kFormError},
        {{"--serve", "http"}, "", 0, kFormError},
        {{"--serve", ":9100"}, "", 0, kFormError},
        {{"--serve", "127.0.0.1:"}, "", 0, kFormError},
        {{"--serve", "::1:9100"}, "", 0, kFormError},
        {{"--serve", "[::1]9100"}, "", 0, kFormError},
        {{"--serve", "[::1]"}, "", 0, kFormError},
        {{"--serve", "9100", "--json"}, "", 0, "--serve cannot be combined with --once, --json or --search"},
        {{"--once", "--serve", "9100"}, "", 0, "--serve cannot be combined with --once, --json or --search"},
        {{"--serve", "9100", "--search", "x"}, "", 0, "--serve cannot be combined with --once, --json or --search"},
    };
    for (const auto& c : cases) {
        const CliParseResult result = parseCliArguments(c.arguments);
        // The second argument is the endpoint in rows that start with --serve, which says more
        // than the option itself; --serve=9100 is a single argument and falls back to element 0. A
        // row needs at least one argument, as element 0 is read unchecked.
        const std::string where = c.arguments.size() > 1 ? c.arguments[1] : c.arguments[0];
        EXPECT_EQ(result.error, c.error) << where;
        if (!result.error.empty()) continue;
        EXPECT_EQ(result.options.mode, CliMode::Serve) << where;
        EXPECT_EQ(result.options.serveAddress, c.address) << where;
        EXPECT_EQ(result.options.servePort, c.port) << where;
    }
}

// --seconds may come before or after --report, but not without it. Left out, it counts as 60.
TEST(CliOptionsTest, ReportTable) {
    constexpr const char* kCombined = "--report cannot be combined with --once, --json, --search or --serve";
    // The same text answers 0, 86401, a negative number, a fraction and a missing value. 86400, a
    // full day, is the largest value taken.
    constexpr const char* kSeconds = "--seconds needs a whole number of seconds from 1 to 86400";
    const struct {
        std::vector<std::string> arguments;
        // Comes back as typed: the doubled backslashes are C++ escapes, so the parser sees and
        // returns single ones.
        const char* folder;
        int seconds;
        const char* error;
    } cases[] = {
        {{"--report", "out"}, "out", 60, ""},
        {{"--report=C:\\tickets\\4711", "--seconds", "5"}, "C:\\tickets\\4711", 5, ""},
        {{"--seconds=86400", "--report", "r"}, "r", 86400, ""},
        {{"--report"}, "", 0, "--report needs the folder to write the report in"},
        {{"--report="}, "", 0, "--report needs the folder to write the report in"},
        {{"--report", "r", "--seconds", "0"}, "", 0, kSeconds},
        {{"--report", "r", "--seconds", "86401"}, "", 0, kSeconds},
        {{"--report", "r", "--seconds", "-5"}, "", 0, kSeconds},
        {{"--report", "r", "--seconds", "1.5"}, "", 0, kSeconds},
        {{"--report", "r", "--seconds"}, "", 0, kSeconds},
        {{"--seconds", "5"}, "", 0, "--seconds goes with --report"},
        {{"--report", "r", "--once"}, "", 0, kCombined},
        {{"--json", "--report", "r"}, "", 0, kCombined},
        {{"--report", "r", "--serve", "9100"}, "", 0, kCombined},
        {{"--report", "r", "--search", "x"}, "", 0, kCombined},
    };
    for (const auto& c : cases) {
        // Many rows begin with --report r, so the label shows the whole command line instead of
        // one argument.
        const std::string where = commandLine(c.arguments);
        const CliParseResult result = parseCliArguments(c.arguments);
        EXPECT_EQ(result.error, c.error) << where;
        if (!result.error.empty()) continue;
        EXPECT_EQ(result.options.mode, CliMode::Report) << where;
        EXPECT_EQ(result.options.reportFolder, c.folder) << where;
        EXPECT_EQ(result.options.reportSeconds, c.seconds) << where;
    }
}

// The word service is a command only as the first argument; after --once it is an unknown option,
// and so is --copy without it. The rules are stricter than for plain --serve: a second --serve is
// refused here, whereas ServeEndpointTable lets the last one win. An install whose endpoint lacks
// a port gets the endpoint's own message, not kServiceError.
TEST(CliOptionsTest, ServiceCommandTable) {
    constexpr const char* kServiceError =
        "service needs 'install --serve [ADDRESS:]PORT [--copy] [--force]' or 'uninstall', e.g. vantrel-cli service "
        "install --serve 9182";
    const struct {
        std::vector<std::string> arguments;
        CliMode mode;
        const char* endpoint;  // as the service's command line gives it back
        bool copy;
        bool force;
        const char* error;
    } cases[] = {
        {{"service", "install", "--serve", "9182"}, CliMode::ServiceInstall, "127.0.0.1:9182", false, false, ""},
        {{"service", "install", "--serve=0.0.0.0:9182"}, CliMode::ServiceInstall, "0.0.0.0:9182", false, false, ""},
        {{"service", "install", "--serve", "[::1]:9182"}, CliMode::ServiceInstall, "[::1]:9182", false, false, ""},
        {{"service", "install", "--serve", "9182", "--copy"}, CliMode::ServiceInstall, "127.0.0.1:9182", true, false,
         ""},
        {{"service", "install", "--force", "--serve", "9182"}, CliMode::ServiceInstall, "127.0.0.1:9182", false, true,
         ""},
        {{"service", "install", "--copy", "--serve=9182", "--force"}, CliMode::ServiceInstall, "127.0.0.1:9182", true,
         true, ""},
        // A host name parses; the install itself refuses what the service could not bind.
        {{"service", "install", "--serve", "localhost:9182"}, CliMode::ServiceInstall, "localhost:9182", false, false,
         ""},
        {{"service", "run", "--serve", "192.0.2.7:80"}, CliMode::ServiceRun, "192.0.2.7:80", false, false, ""},
        {{"service", "uninstall"}, CliMode::ServiceUninstall, "", false, false, ""},
        {{"service"}, CliMode::Summary, "", false, false, kServiceError},
        {{"service", "install"}, CliMode::Summary, "", false, false, kServiceError},
        {{"service", "install", "--copy"}, CliMode::Summary, "", false, false, kServiceError},
        {{"service", "install", "--serve"}, CliMode::Summary, "", false, false, kServiceError},
        {{"service", "install", "--serve", "9182", "--once"}, CliMode::Summary, "", false, false, kServiceError},
        {{"service", "install", "--serve", "9182", "--serve", "9183"}, CliMode::Summary, "", false, false,
         kServiceError},
        {{"service", "run", "--serve", "9182", "--force"}, CliMode::Summary, "", false, false, kServiceError},
        {{"service", "uninstall", "--serve", "9182"}, CliMode::Summary, "", false, false, kServiceError},
        {{"service", "uninstall", "--force"}, CliMode::Summary, "", false, false, kServiceError},
        {{"service", "start"}, CliMode::Summary, "", false, false, kServiceError},
        {{"service", "install", "--serve", "localhost"}, CliMode::Summary, "", false, false,
         "--serve needs [ADDRESS:]PORT, e.g. 9100, 0.0.0.0:9100 or [::1]:9100"},
        {{"--once", "service"}, CliMode::Summary, "", false, false, "unknown option 'service'"},
        {{"--copy"}, CliMode::Summary, "", false, false, "unknown option '--copy'"},
    };
    for (const auto& c : cases) {
        const std::string where = commandLine(c.arguments);
        const CliParseResult result = parseCliArguments(c.arguments);
        EXPECT_EQ(result.error, c.error) << where;
        if (!result.error.empty()) continue;
        EXPECT_EQ(result.options.mode, c.mode) << where;
        EXPECT_TRUE(isServiceMode(result.options.mode)) << where;
        EXPECT_EQ(result.options.copyIntoProgramFiles, c.copy) << where;
        EXPECT_EQ(result.options.forceInstall, c.force) << where;
        if (c.mode != CliMode::ServiceUninstall) {
            EXPECT_EQ(serveEndpointText(result.options), c.endpoint) << where;
        }
    }
}

}  // namespace
}  // namespace vtl::cli
