// libFuzzer target for mountinfo, where a mount point is whatever directory a
// user mounted on, written with octal escapes ("\040" for a space). Any input
// parses without a fault; and any directory name escaped the kernel's way in
// a well-formed line reads back byte for byte.

#include <string>

#include "linux/portable/StorageText.h"
#include "tests/fuzz/FuzzCheck.h"

using vtl::fuzz::require;

namespace {

// What the kernel writes for a mount point: space, tab, line break and
// backslash as three octal digits.
std::string kernelEscaped(std::string_view path) {
    std::string escaped;
    for (const char c : path) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            const auto byte = static_cast<unsigned char>(c);
            escaped += '\\';
            escaped += static_cast<char>('0' + (byte >> 6));
            escaped += static_cast<char>('0' + ((byte >> 3) & 7));
            escaped += static_cast<char>('0' + (byte & 7));
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = vtl::fuzz::textOf(data, size);
    (void)vtl::lnx::parseMountInfo(text);

    if (text.empty() || text.find('\0') != std::string_view::npos) return 0;
    const std::string line = "36 35 98:0 / " + kernelEscaped(text) + " rw,noatime master:1 - ext3 /dev/root rw\n";
    const auto mounts = vtl::lnx::parseMountInfo(line);
    require(mounts.size() == 1, "one well-formed line is one mount");
    require(mounts[0].mountPoint == text, "an escaped mount point reads back byte for byte");
    require(mounts[0].majorMinor == "98:0" && mounts[0].fileSystem == "ext3", "the fields around it");
    return 0;
}
