/*
 * Lists login sessions from the first source that answers. enumerateSessions opens the bus and
 * asks logind for its sessions; if either step fails, it reads the utmp file and decodes the
 * records in it. Each path sets status_ before it returns, so the status belongs to the latest
 * call.
 */
#include "linux/UserProviderLinux.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "core/Logger.h"
#include "linux/FileText.h"
#include "linux/SystemBus.h"
#include "linux/portable/LoginSessions.h"

namespace vtl::lnx {

namespace {

constexpr const char* kLogin = "org.freedesktop.login1";

// The sessions logind lists; nothing when logind does not answer.
std::optional<std::vector<UserSession>> logindSessions(sd_bus* bus) {
    BusError error;
    sd_bus_message* raw = nullptr;
    if (sd_bus_call_method(bus, kLogin, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "ListSessions",
                           &error.error, &raw, "") < 0) {
        return std::nullopt;
    }
    // The strings read below point into this message, so it has to live until the loop has built
    // its sessions.
    const BusMessage reply(raw);
    std::vector<UserSession> sessions;
    if (sd_bus_message_enter_container(raw, 'a', "(susso)") < 0) return std::nullopt;
    const char* id = nullptr;
    std::uint32_t uid = 0;
    const char* user = nullptr;
    const char* seat = nullptr;
    const char* path = nullptr;
    // The read returns a positive value per struct, 0 at the end of the array and a negative value
    // on error, so an error ends the list with the sessions gathered so far.
    while (sd_bus_message_read(raw, "(susso)", &id, &uid, &user, &seat, &path) > 0) {
        BusError stateError;
        char* state = nullptr;
        // One more bus call per session. A session that ended since the listing leaves state null
        // and is kept with an empty state.
        sd_bus_get_property_string(bus, kLogin, path, "org.freedesktop.login1.Session", "State", &stateError.error,
                                   &state);
        sessions.push_back(logindSession(id, user, state != nullptr ? state : ""));
        // The caller owns the returned string; freeing null does nothing.
        std::free(state);
    }
    return sessions;
}

}  // namespace

UserProviderLinux::UserProviderLinux(std::string busAddress, std::string utmpPath)
    : busAddress_(std::move(busAddress)), utmpPath_(std::move(utmpPath)) {}

std::vector<UserSession> UserProviderLinux::enumerateSessions() {
    int error = 0;
    if (const BusConnection bus = openBus(busAddress_, error)) {
        // An empty list is still an answer, so utmp is not consulted when logind reports nobody
        // logged in.
        if (std::optional<std::vector<UserSession>> sessions = logindSessions(bus.get())) {
            status_ = MetricStatus::Available;
            return std::move(*sessions);
        }
    }
    std::string utmp;
    if (const int readError = readFileInto(utmpPath_, utmp); readError != 0) {
        status_ = readFailureStatus(readError);
        return {};
    }
    status_ = MetricStatus::Available;
    return utmpSessions({reinterpret_cast<const std::uint8_t*>(utmp.data()), utmp.size()});
}

}  // namespace vtl::lnx
