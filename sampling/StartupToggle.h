#pragma once

#include <string>

#include "core/ActionResult.h"

// How a startup toggle reads on every platform: its refusals and the text of
// its success.

namespace vtl::sampling {

// The item is not one that can be turned on and off.
ActionResult toggleNotRunEntry();
// The place that records the choice refused this user.
ActionResult toggleKeyRefused();
// "Updater disabled"; the log line and event add " by user action".
std::string toggleText(const std::string& valueName, bool enable);

}  // namespace vtl::sampling
