/*
 * Checks the texts from which the Windows service is installed: its command line, log path,
 * program copy path, security identifier and the endpoint it may listen on. Options come from the
 * real command line parser, so these tests also tie the service functions to what a user can type.
 * The functions take plain strings and options and return strings, so no service has to be
 * installed to test them.
 */
#include <gtest/gtest.h>

#include "app/cli/ServiceDefinition.h"

namespace vtl::cli {
namespace {

// A bare port is expanded to the loopback address, and an IPv6 address keeps its brackets;
// otherwise its last colon group could not be told from the port.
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
        // The program path is quoted because it contains a space; unquoted, Windows could take the
        // part before the space for the program.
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

// Only an extension in the last path component is replaced by ".log"; without one, ".log" is
// appended. Both slash kinds separate folders.
TEST(ServiceDefinitionTest, LogBesideTheProgram) {
    EXPECT_EQ(serviceLogPath("C:\\Tools\\vantrel-cli.exe"), "C:\\Tools\\vantrel-cli.log");
    EXPECT_EQ(serviceLogPath("C:\\v1.2\\vantrel-cli"), "C:\\v1.2\\vantrel-cli.log") << "a dot in a folder name";
    EXPECT_EQ(serviceLogPath("vantrel-cli.exe"), "vantrel-cli.log");
    EXPECT_EQ(serviceLogPath("/opt/v.1/vantrel-cli"), "/opt/v.1/vantrel-cli.log");
}

// Only the file name of the source survives. In the second case the last separator is a forward
// slash after backslashes, so both kinds must be searched.
TEST(ServiceDefinitionTest, CopyInItsOwnFolderBelowProgramFiles) {
    EXPECT_EQ(serviceCopyPath("C:\\Program Files", "C:\\Users\\ann\\Downloads\\vantrel-cli.exe"),
              "C:\\Program Files\\Vantrel\\vantrel-cli.exe");
    EXPECT_EQ(serviceCopyPath("D:\\Apps", "Z:\\tmp\\x/vantrel-cli.exe"), "D:\\Apps\\Vantrel\\vantrel-cli.exe");
}

// Windows derives a service's identifier from its name alone, so the text can be computed without
// asking the system.
TEST(ServiceDefinitionTest, ServiceSidAsWindowsDerivesIt) {
    // TrustedInstaller's identifier is the one every Windows shows for
    // "NT SERVICE\TrustedInstaller"; the name's case does not matter.
    const char* kTrustedInstaller = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
    EXPECT_EQ(serviceSidText("TrustedInstaller"), kTrustedInstaller);
    EXPECT_EQ(serviceSidText("trustedinstaller"), kTrustedInstaller);
    EXPECT_EQ(serviceSidText(kServiceName), "S-1-5-80-3386552721-3779451110-1788058905-524029288-1822613743");
}

// The parser accepts host names, as the ASSERT below shows, but the service does not, so this
// second check is needed at install time. An empty result means the endpoint is accepted.
// "127.0.0.1.5" has five parts and is therefore no IP address.
TEST(ServiceDefinitionTest, EndpointTheServiceCanBind) {
    const struct {
        const char* serve;
        bool accepted;
    } cases[] = {
        {"9182", true},          {"0.0.0.0:9182", true},         {"[::1]:9182", true},
        {"[::]:9182", true},     {"localhost:9182", false},      {"metrics.example:9182", false},
        {"127.0.0.1.5:9182", false},
    };
    for (const auto& c : cases) {
        const CliParseResult parsed = parseCliArguments({"service", "install", "--serve", c.serve});
        ASSERT_EQ(parsed.error, "") << c.serve;
        const std::string problem = serviceEndpointProblem(parsed.options);
        EXPECT_EQ(problem.empty(), c.accepted) << c.serve << ": " << problem;
    }
    const CliParseResult named = parseCliArguments({"service", "install", "--serve", "localhost:9182"});
    EXPECT_EQ(serviceEndpointProblem(named.options),
              "'localhost' is not an IP address, and the service listens on an IP address only: install with "
              "--serve 127.0.0.1:9182 (or [::1]:9182, or 0.0.0.0:9182 for every interface)");
}

}  // namespace
}  // namespace vtl::cli
