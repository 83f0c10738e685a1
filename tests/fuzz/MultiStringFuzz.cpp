// libFuzzer target for the multi-string parser (a service's dependencies):
// the input, as UTF-16 units, ended by the two NULs the system guarantees.
// The parts, each followed by its NUL, spell the list up to its end marker.

#include <string>
#include <vector>

#include "tests/fuzz/FuzzCheck.h"
#include "win/portable/MultiString.h"

using vtl::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string list(size / 2, u'\0');
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    list.append(2, u'\0');
    std::u16string spelled;
    for (const std::u16string_view part : vtl::win::multiStringParts(list.c_str())) {
        require(!part.empty(), "no empty part");
        spelled.append(part);
        spelled += u'\0';
    }
    // The list ends at its first empty string: a NUL at the start or right after another.
    const std::size_t end = list[0] == u'\0' ? 0 : list.find(std::u16string_view(u"\0\0", 2)) + 1;
    require(spelled == list.substr(0, end), "the parts spell the list");
    return 0;
}
