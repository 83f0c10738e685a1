// libFuzzer target for case folding, which reads names and paths as the
// system gives them (any bytes) and writes into room it sized beforehand:
// the folded text is never longer than the input, folding it again changes
// nothing, and text appended to keeps what was there.

#include <string>

#include "core/CaseFold.h"
#include "tests/fuzz/FuzzCheck.h"

using vtl::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = vtl::fuzz::textOf(data, size);
    std::string folded = "kept:";
    vtl::appendFolded(text, folded);
    require(folded.compare(0, 5, "kept:") == 0, "what was there stays");
    require(folded.size() - 5 <= text.size(), "never longer than the text");
    std::string again;
    vtl::appendFolded(std::string_view(folded).substr(5), again);
    require(again == folded.substr(5), "folding is stable");
    return 0;
}
