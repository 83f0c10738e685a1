/*
 * Gives each page its tab label from a table kept in the order of the Page enum.
 */
#include "ui/layout/Pages.h"

namespace vtl {

const char* pageLabel(Page page) {
    static constexpr const char* labels[pageCount] = {"Summary",  "Performance", "Processes",
                                                      "Services", "Startup",     "Users",
                                                      "Insights", "System",      "Search"};
    auto index = static_cast<int>(page);
    // A value outside 0 to 8 gives an empty string.
    return index >= 0 && index < pageCount ? labels[index] : "";
}

}  // namespace vtl
