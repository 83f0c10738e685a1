#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the System page says about the machine itself, read from the texts
// of /etc/os-release and /proc/uptime.

namespace vtl::lnx {

// The PRETTY_NAME of an os-release file, unquoted and unescaped; empty when
// there is none.
std::string osPrettyName(std::string_view osReleaseText);

// "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64": either half
// alone when the other is unknown, empty when both are.
std::string osVersionText(std::string_view prettyName, std::string_view kernelRelease);

// The first figure of /proc/uptime (seconds since boot) in milliseconds.
std::optional<std::uint64_t> uptimeMsFrom(std::string_view procUptimeText);

}  // namespace vtl::lnx
