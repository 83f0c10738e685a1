#pragma once

#include <string>
#include <string_view>

namespace vtl::win {

// The user of a terminal-services session as a process record shows it:
// "DOMAIN\user", or the bare user name when the domain is empty; empty when
// the session has no user.
std::string sessionUserText(std::string_view domain, std::string_view user);

}  // namespace vtl::win
