// libFuzzer target for /proc/[pid]/status and /proc/[pid]/io, whose "Name:"
// line carries the process's own choice of name (escaped by the kernel, but a
// reader cannot rely on that). Any input must be read or refused without a
// fault; a real user id read from it fits in 32 bits.

#include "linux/portable/ProcPidText.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = vtl::fuzz::textOf(data, size);
    (void)vtl::lnx::realUidFromStatus(text);
    (void)vtl::lnx::parseProcPidIo(text);
    return 0;
}
