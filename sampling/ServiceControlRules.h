#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/ActionResult.h"
#include "sampling/ServiceStates.h"

// The decisions of a service control request that do not need the service
// manager itself: which rights to ask for, how an error code reads, how a
// restart combines its two halves and how long the stop wait goes on. The
// Windows provider supplies the calls; tests supply fakes.

namespace vtl::sampling {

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

// The stop routine's outcome, and whether the service is known to be stopped
// (it was not running, or the wait saw the stopped state). A plain stop
// reports success once the stop control was accepted, saying whether the
// service has stopped yet; a restart must not start a service that is still
// stopping.
struct StopOutcome {
    ServiceOutcome outcome;
    bool stopped = false;
};

// An accepted stop whose wait ran out: the service manager took the request,
// but the service has not stopped yet and may take a while longer.
inline constexpr const char* stopStillPending = "Stop requested; the service is still stopping";

// The stop routine by the error code of its stop control; `waitForStop` runs
// only after an accepted control and tells whether the stopped state was seen.
StopOutcome stopRoutine(std::uint32_t controlError, const std::function<bool()>& waitForStop);

// The result when the service itself could not be opened.
ActionResult serviceOpenFailure(std::uint32_t errorCode);

// The result when the manager could not be opened for control.
ActionResult managerOpenFailure();

// Runs the operation through the given routines: a restart starts only after
// a stop that succeeded and was seen to finish, and then reports the start's
// outcome.
ServiceOutcome runServiceOperation(ServiceOperation operation,
                                   const std::function<ServiceOutcome()>& start,
                                   const std::function<StopOutcome()>& stop);

// The stop wait: up to `rounds` status queries, pausing between them, until
// one succeeds and reports Stopped. `queryState` returns false when the query
// fails. Returns whether the stopped state was seen.
inline constexpr int kStopWaitRounds = 50;
inline constexpr int kStopWaitPauseMs = 100;
bool waitUntilStopped(const std::function<bool(ServiceState& state)>& queryState,
                      const std::function<void()>& pause, int rounds = kStopWaitRounds);

// "Service 'Spooler' restart by user action": the log line and event text of
// a successful operation.
std::string serviceActionText(const std::string& serviceName, const char* operation);

}  // namespace vtl::sampling
