/*
 * Decides how a service request is carried out and worded, with the system calls passed in as
 * functions. parseServiceOperation recognises the operation, rightsFor gives the rights to open
 * with, and runServiceOperation calls the start and stop routines. stopRoutine combines the stop
 * control's error code with a wait, for which waitUntilStopped provides the polling loop. The
 * resulting stopped flag decides whether a restart goes on to start.
 */
#include "sampling/ServiceControlRules.h"

#include <cstring>
#include <utility>

#include "sampling/DecimalText.h"

namespace vtl::sampling {

namespace {
// Win32 error values under local names, so the rules here need no Windows header.
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorServiceAlreadyRunning = 1056;
constexpr std::uint32_t kErrorServiceDoesNotExist = 1060;
constexpr std::uint32_t kErrorServiceNotActive = 1062;
}  // namespace

ServiceOperation parseServiceOperation(const char* operation) {
    if (operation == nullptr) return ServiceOperation::Unknown;
    if (std::strcmp(operation, "start") == 0) return ServiceOperation::Start;
    if (std::strcmp(operation, "stop") == 0) return ServiceOperation::Stop;
    if (std::strcmp(operation, "restart") == 0) return ServiceOperation::Restart;
    return ServiceOperation::Unknown;
}

ServiceRights rightsFor(ServiceOperation operation) {
    switch (operation) {
        case ServiceOperation::Start: return {true, false};
        // Restart asks for both rights because runServiceOperation may call both routines.
        case ServiceOperation::Restart: return {true, true};
        case ServiceOperation::Stop:
        case ServiceOperation::Unknown: break;
    }
    return {false, true};
}

ServiceOutcome startOutcome(std::uint32_t errorCode) {
    switch (errorCode) {
        case 0: return {true, "Service started"};
        // The service is already in the wanted state, so this error counts as success.
        case kErrorServiceAlreadyRunning: return {true, "Service is already running"};
        case kErrorAccessDenied: return {false, "Access denied: starting this service requires elevation"};
        default: return {false, "StartService failed (error " + sampling::decimalUnsigned32(errorCode) + ")"};
    }
}

ServiceOutcome stopOutcome(std::uint32_t errorCode) {
    switch (errorCode) {
        case 0: return {true, "Service stopped"};
        case kErrorServiceNotActive: return {true, "Service is not running"};
        case kErrorAccessDenied: return {false, "Access denied: stopping this service requires elevation"};
        default: return {false, "ControlService(STOP) failed (error " + sampling::decimalUnsigned32(errorCode) + ")"};
    }
}

// A service that was not active counts as stopped without a wait. When the wait runs out, success
// stays true and only the text and the stopped flag tell the difference, so a caller must check
// stopped before starting the service again.
StopOutcome stopRoutine(std::uint32_t controlError, const std::function<bool()>& waitForStop) {
    StopOutcome result{stopOutcome(controlError), controlError == kErrorServiceNotActive};
    if (controlError == 0) {
        result.stopped = waitForStop();
        if (!result.stopped) result.outcome.text = stopStillPending;
    }
    return result;
}

ActionResult serviceOpenFailure(std::uint32_t errorCode) {
    if (errorCode == kErrorAccessDenied || errorCode == kErrorServiceDoesNotExist) {
        return {false, errorCode == kErrorAccessDenied,
                "Access denied: controlling this service requires elevation"};
    }
    return {false, false, "Could not open service (error " + sampling::decimalUnsigned32(errorCode) + ")"};
}

ActionResult managerOpenFailure() {
    return {false, true, "Access denied: service management requires sufficient privileges"};
}

ServiceOutcome runServiceOperation(ServiceOperation operation,
                                   const std::function<ServiceOutcome()>& start,
                                   const std::function<StopOutcome()>& stop) {
    switch (operation) {
        case ServiceOperation::Start: return start();
        case ServiceOperation::Stop: return stop().outcome;
        case ServiceOperation::Restart: {
            StopOutcome stopped = stop();
            // After a failed stop, start is not called and the stop's own message is returned.
            if (!stopped.outcome.success) return std::move(stopped.outcome);
            // Starting now would meet "already running" and read as success
            // while the service goes on to stop.
            if (!stopped.stopped) return {false, "Service did not stop in time, so it was not started again"};
            return start();
        }
        case ServiceOperation::Unknown: break;
    }
    return {false, "Unknown operation"};
}

bool waitUntilStopped(const std::function<bool(ServiceState& state)>& queryState,
                      const std::function<void()>& pause, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        ServiceState state = ServiceState::Unknown;
        if (queryState(state) && state == ServiceState::Stopped) return true;
        // A failed query uses up a round like any state other than Stopped. The pause follows each
        // such round, the last included, so 50 rounds with pauses of 100 ms take at least 5
        // seconds.
        pause();
    }
    return false;
}

// The operation must not be null here, unlike in parseServiceOperation, because it is appended as
// a C string.
std::string serviceActionText(const std::string& serviceName, const char* operation) {
    return "Service '" + serviceName + "' " + operation + " by user action";
}

}  // namespace vtl::sampling
