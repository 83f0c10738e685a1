/*
 * Builds the fixed refusals and the success text of a startup toggle; only the access refusal sets
 * the result's second flag.
 */
#include "sampling/StartupToggle.h"

namespace vtl::sampling {

ActionResult toggleNotRunEntry() {
    return {false, false, "This startup item cannot be toggled (not a Run-key entry)"};
}

ActionResult toggleKeyRefused() {
    return {false, true, "Access denied: toggling this startup item requires elevation"};
}

std::string toggleText(const std::string& valueName, bool enable) {
    return valueName + (enable ? " enabled" : " disabled");
}

}  // namespace vtl::sampling
