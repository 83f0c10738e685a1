#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/TelemetryRecords.h"

// Login sessions as the Users page shows them, from logind's sessions or,
// where logind does not run, from the utmp records.

namespace vtl::lnx {

// A logind session: its id ("3"; greeter and other sessions without a seat
// are "c1" and the like, which get a number of their own: a hash of the id
// with the top bit set, apart from every numbered session), user and State ("active", "online",
// "closing"). Active is Active; online (signed in, not in the foreground)
// is Connected, which also counts as active; closing (processes left after
// sign-out) is Disconnected.
UserSession logindSession(std::string_view id, std::string user, std::string_view state);

// The signed-in users of a utmp file's records: one Active session per
// login record, numbered by the login's session id.
std::vector<UserSession> utmpSessions(std::span<const std::uint8_t> utmpBytes);

}  // namespace vtl::lnx
