#include <gtest/gtest.h>

#include "app/cli/CliOptions.h"

namespace vtl::cli {
namespace {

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
        const std::string where = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(result.error, c.error) << where;
        if (!result.error.empty()) continue;
        EXPECT_EQ(result.options.mode, c.mode) << where;
        EXPECT_EQ(result.options.json, c.json) << where;
        EXPECT_EQ(result.options.searchText, c.searchText) << where;
    }
}

}  // namespace
}  // namespace vtl::cli
