#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/ActionResult.h"

// The decisions of a service control request that do not need the service
// manager itself: which rights to ask for, how an error code reads, how a
// restart combines its two halves and how long the stop wait goes on. The
// Windows provider supplies the calls; tests supply fakes.

namespace vtl::win {

enum class ServiceOperation { Start, Stop, Restart, Unknown };

// "start", "stop", "restart"; anything else (null included) is Unknown.
ServiceOperation parseServiceOperation(const char* operation);

// Rights beyond query-status that the service is opened with. An unknown
// operation asks for stop rights, so that a refused open still reports why.
struct ServiceRights {
    bool start = false;
    bool stop = false;
};
ServiceRights rightsFor(ServiceOperation operation);

// One routine's result: whether the goal holds, and the sentence to show.
struct ServiceOutcome {
    bool success = false;
    std::string text;
};

// Start and stop routines by the error code of their call (0 = succeeded).
ServiceOutcome startOutcome(std::uint32_t errorCode);
ServiceOutcome stopOutcome(std::uint32_t errorCode);

// The result when the service itself could not be opened.
ActionResult serviceOpenFailure(std::uint32_t errorCode);

// The result when the manager could not be opened for control.
ActionResult managerOpenFailure();

// Runs the operation through the given routines: a restart starts only after
// a successful stop and then reports the start's outcome.
ServiceOutcome runServiceOperation(ServiceOperation operation,
                                   const std::function<ServiceOutcome()>& start,
                                   const std::function<ServiceOutcome()>& stop);

// The stop wait: up to `rounds` status queries, pausing between them, until
// one succeeds and reports the stopped state. `queryState` returns false when
// the query fails. Returns whether the stopped state was seen.
inline constexpr int kStopWaitRounds = 50;
inline constexpr int kStopWaitPauseMs = 100;
bool waitUntilStopped(const std::function<bool(std::uint32_t& stateCode)>& queryState,
                      const std::function<void()>& pause, int rounds = kStopWaitRounds);

// "Service 'Spooler' restart by user action": the log line and event text of
// a successful operation.
std::string serviceActionText(const std::string& serviceName, const char* operation);

}  // namespace vtl::win
