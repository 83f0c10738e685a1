#include "app/cli/ServiceDefinition.h"

namespace vtl::cli {

std::string serviceCommandLine(const std::string& programPath, const CliOptions& options) {
    return "\"" + programPath + "\" service run --serve " + serveEndpointText(options);
}

std::string serviceLogPath(const std::string& programPath) {
    const std::size_t nameStart = programPath.find_last_of("\\/") + 1;  // 0 when there is no folder
    const std::size_t dot = programPath.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot >= nameStart;
    return (hasExtension ? programPath.substr(0, dot) : programPath) + ".log";
}

}  // namespace vtl::cli
