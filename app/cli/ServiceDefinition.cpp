/*
 * Works out the texts a service installation needs from the program path, the service name and the
 * options: command line, log path, copy path, security identifier and a refusal message. Each
 * function depends on its arguments alone and changes nothing on the system.
 */
#include "app/cli/ServiceDefinition.h"

#include <boost/asio/ip/address.hpp>
#include <cctype>
#include <vector>

#include "app/cli/Sha1.h"

namespace vtl::cli {

std::string serviceCommandLine(const std::string& programPath, const CliOptions& options) {
    return "\"" + programPath + "\" service run --serve " + serveEndpointText(options);
}

std::string serviceLogPath(const std::string& programPath) {
    const std::size_t nameStart = programPath.find_last_of("\\/") + 1;  // 0 when there is no folder
    const std::size_t dot = programPath.rfind('.');
    // A dot before the file name belongs to a folder: in "C:\my.tools\agent" the dot is at 5 and
    // the name starts at 12, so ".log" is appended to the whole path.
    const bool hasExtension = dot != std::string::npos && dot >= nameStart;
    return (hasExtension ? programPath.substr(0, dot) : programPath) + ".log";
}

std::string serviceCopyPath(const std::string& programFilesFolder, const std::string& programPath) {
    const std::string fileName = programPath.substr(programPath.find_last_of("\\/") + 1);
    return programFilesFolder + "\\" + kServiceCopyFolder + "\\" + fileName;
}

std::string serviceSidText(const std::string& serviceName) {
    std::vector<std::uint8_t> utf16;
    for (const char c : serviceName) {
        // The cast matters because toupper is undefined for negative values. With the zero after
        // it, "a" becomes the bytes 0x41 0x00, little-endian UTF-16.
        utf16.push_back(static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(c))));
        utf16.push_back(0);
    }
    const Sha1Digest digest = sha1(utf16.data(), utf16.size());
    std::string sid = "S-1-5-80";
    for (std::size_t i = 0; i < digest.size(); i += 4) {
        // Each four digest bytes form one number, lowest byte first: 01 02 00 00 gives 513.
        const std::uint32_t part = std::uint32_t{digest[i]} | std::uint32_t{digest[i + 1]} << 8 |
                                   std::uint32_t{digest[i + 2]} << 16 | std::uint32_t{digest[i + 3]} << 24;
        sid += "-" + std::to_string(part);
    }
    return sid;
}

std::string serviceEndpointProblem(const CliOptions& options) {
    boost::system::error_code error;
    // This parses the text without looking up a name, and the error argument makes a failure a
    // value rather than an exception.
    boost::asio::ip::make_address(options.serveAddress, error);
    if (!error) return {};
    const std::string port = std::to_string(options.servePort);
    return "'" + options.serveAddress + "' is not an IP address, and the service listens on an IP address only: " +
           "install with --serve 127.0.0.1:" + port + " (or [::1]:" + port + ", or 0.0.0.0:" + port +
           " for every interface)";
}

}  // namespace vtl::cli
