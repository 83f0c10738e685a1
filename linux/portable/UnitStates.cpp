#include "linux/portable/UnitStates.h"

#include "sampling/DecimalText.h"
#include "sampling/ServiceStates.h"

namespace vtl::lnx {

namespace {

constexpr std::uint32_t kStartPending = 2;
constexpr std::uint32_t kStopPending = 3;
constexpr std::uint32_t kUnknownState = 0;
constexpr std::uint32_t kErrorServiceDoesNotExist = 1060;

std::uint32_t stateCode(std::string_view activeState) {
    if (unitIsRunning(activeState)) return sampling::kServiceRunning;
    if (unitIsStopped(activeState)) return sampling::kServiceStopped;
    if (activeState == "activating") return kStartPending;
    if (activeState == "deactivating") return kStopPending;
    return kUnknownState;
}

}  // namespace

const char* unitStateText(std::string_view activeState) { return sampling::serviceStateText(stateCode(activeState)); }

bool unitIsStopped(std::string_view activeState) { return activeState == "inactive" || activeState == "failed"; }

bool unitIsRunning(std::string_view activeState) { return activeState == "active" || activeState == "reloading"; }

ServiceActionSet unitActions(bool managerAllows, bool canStart, bool canStop, std::string_view activeState) {
    return sampling::serviceActionsFor(managerAllows && canStart, managerAllows, stateCode(activeState),
                                  canStop ? sampling::kServiceAcceptStop : 0);
}

ActionResult unitCallFailed(sampling::ServiceOperation operation, std::string_view errorName, int error) {
    if (errorName == "org.freedesktop.DBus.Error.AccessDenied" ||
        errorName == "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired") {
        const char* what = operation == sampling::ServiceOperation::Start  ? "starting"
                           : operation == sampling::ServiceOperation::Stop ? "stopping"
                                                                      : "controlling";
        return {false, true, std::string("Access denied: ") + what + " this service requires elevation"};
    }
    if (errorName == "org.freedesktop.systemd1.NoSuchUnit") return sampling::serviceOpenFailure(kErrorServiceDoesNotExist);
    const std::string code = sampling::decimalUnsigned32(static_cast<std::uint32_t>(error < 0 ? -error : error));
    if (operation == sampling::ServiceOperation::Stop) return {false, false, "ControlService(STOP) failed (error " + code + ")"};
    return {false, false, "StartService failed (error " + code + ")"};
}

}  // namespace vtl::lnx
