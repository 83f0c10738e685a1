#include <gtest/gtest.h>

#include "app/cli/ServiceDefinition.h"

namespace vtl::cli {
namespace {

TEST(ServiceDefinitionTest, CommandLineRunsTheSameEndpoint) {
    const struct {
        const char* serve;
        const char* commandLine;
    } cases[] = {
        {"9182", "\"C:\\Program Files\\Vantrel\\vantrel-cli.exe\" service run --serve 127.0.0.1:9182"},
        {"0.0.0.0:9100", "\"C:\\Program Files\\Vantrel\\vantrel-cli.exe\" service run --serve 0.0.0.0:9100"},
        {"[::1]:9182", "\"C:\\Program Files\\Vantrel\\vantrel-cli.exe\" service run --serve [::1]:9182"},
    };
    for (const auto& c : cases) {
        const CliParseResult installed = parseCliArguments({"service", "install", "--serve", c.serve});
        ASSERT_EQ(installed.error, "") << c.serve;
        const std::string commandLine =
            serviceCommandLine("C:\\Program Files\\Vantrel\\vantrel-cli.exe", installed.options);
        EXPECT_EQ(commandLine, c.commandLine);
        // What the service manager will run parses back to the same endpoint.
        const std::string arguments = commandLine.substr(commandLine.find("\" ") + 2);
        const std::string endpoint = arguments.substr(arguments.rfind(' ') + 1);
        const CliParseResult run = parseCliArguments({"service", "run", "--serve", endpoint});
        EXPECT_EQ(run.options.mode, CliMode::ServiceRun);
        EXPECT_EQ(run.options.serveAddress, installed.options.serveAddress);
        EXPECT_EQ(run.options.servePort, installed.options.servePort);
    }
}

TEST(ServiceDefinitionTest, LogBesideTheProgram) {
    EXPECT_EQ(serviceLogPath("C:\\Tools\\vantrel-cli.exe"), "C:\\Tools\\vantrel-cli.log");
    EXPECT_EQ(serviceLogPath("C:\\v1.2\\vantrel-cli"), "C:\\v1.2\\vantrel-cli.log") << "a dot in a folder name";
    EXPECT_EQ(serviceLogPath("vantrel-cli.exe"), "vantrel-cli.log");
    EXPECT_EQ(serviceLogPath("/opt/v.1/vantrel-cli"), "/opt/v.1/vantrel-cli.log");
}

}  // namespace
}  // namespace vtl::cli
