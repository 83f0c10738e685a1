/*
 * Turns logind sessions and raw utmp bytes into UserSession values, both through
 * sampling::userSession. Each source must yield a 32-bit session number: a logind id is parsed or
 * else hashed, while a utmp record carries its own.
 */
#include "linux/portable/LoginSessions.h"

#include <utmpx.h>

#include <cstring>
#include <utility>

#include "linux/portable/TextFields.h"
#include "sampling/SessionStates.h"

namespace vtl::lnx {

namespace {

using sampling::SessionConnection;

SessionConnection connectionOf(std::string_view state) {
    if (state == "active") return SessionConnection::Active;
    if (state == "online") return SessionConnection::Connected;
    if (state == "closing") return SessionConnection::Disconnected;
    return SessionConnection::Unknown;
}

}  // namespace

// Numbered sessions stay below this bit; sessions named otherwise get it.
constexpr std::uint32_t kNamedSessionBit = 0x8000'0000u;

UserSession logindSession(std::string_view id, std::string user, std::string_view state) {
    const std::optional<std::uint64_t> number = unsignedFrom(id);
    std::uint32_t sessionId = 0;
    // Id "3" stays 3. An id that is no number, or one of 2147483648 and up, is hashed instead, so
    // the top bit marks hashed ids alone.
    if (number && *number < kNamedSessionBit) {
        sessionId = static_cast<std::uint32_t>(*number);
    } else {
        // FNV-1a: the same id gives the same number in every enumeration.
        std::uint32_t hash = 2166136261u;
        for (const char c : id) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
        sessionId = hash | kNamedSessionBit;
    }
    return sampling::userSession(sessionId, connectionOf(state), std::move(user));
}

std::vector<UserSession> utmpSessions(std::span<const std::uint8_t> utmpBytes) {
    std::vector<UserSession> sessions;
    // Only whole records are read: if a record takes 384 bytes, 1000 bytes give two and the last
    // 232 are left.
    for (std::size_t offset = 0; offset + sizeof(utmpx) <= utmpBytes.size(); offset += sizeof(utmpx)) {
        utmpx record;
        // Copied out because the byte span promises no alignment for a utmpx.
        std::memcpy(&record, utmpBytes.data() + offset, sizeof record);
        if (record.ut_type != USER_PROCESS) continue;
        // A name that fills the field has no terminating null, so the field size bounds the
        // length.
        const std::string user(record.ut_user, strnlen(record.ut_user, sizeof record.ut_user));
        const auto session = static_cast<std::uint32_t>(record.ut_session != 0 ? record.ut_session : record.ut_pid);
        sessions.push_back(sampling::userSession(session, SessionConnection::Active, user));
    }
    return sessions;
}

}  // namespace vtl::lnx
