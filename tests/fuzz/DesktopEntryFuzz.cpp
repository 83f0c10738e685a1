// libFuzzer target for desktop entries: anyone can drop one into their
// autostart folder, with any groups, keys, locales and escapes. Parsing must
// not fault; and turning an entry off or on through its file must give a file
// that reads as off or on, with the same name and command as before.

#include "linux/portable/DesktopEntry.h"
#include "tests/fuzz/FuzzCheck.h"

using vtl::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = vtl::fuzz::textOf(data, size);
    const vtl::lnx::DesktopEntry entry = vtl::lnx::parseDesktopEntry(text);
    for (const bool start : {false, true}) {
        const vtl::lnx::DesktopEntry toggled = vtl::lnx::parseDesktopEntry(vtl::lnx::withStartAtLogin(text, start));
        require(toggled.startsAtLogin() == start, "the rewritten file starts at login as asked");
        require(toggled.name == entry.name, "the rewrite keeps the name");
        require(toggled.exec == entry.exec, "the rewrite keeps the command");
    }
    (void)vtl::lnx::autostartItems({{"a.desktop", std::string(text), size}}, {{"a.desktop", "", 0}});
    return 0;
}
