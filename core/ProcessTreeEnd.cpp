/*
 * Ends a batch of processes and folds the outcomes into one result. endProcesses collects one
 * ActionResult for each process, failures included, and processesEndedResult sorts them into
 * ended, already gone and failed to build the message.
 */
#include "core/ProcessTreeEnd.h"

#include <algorithm>
#include <string>

namespace vtl {

namespace {

// Why one process could not be ended, as one sentence.
std::string failureReason(const ActionResult& outcome) {
    if (outcome.requiresElevation) return "Access is denied.";
    // The substitute for an empty message also keeps back() valid on the next line.
    std::string reason = outcome.message.empty() ? "Unknown error" : outcome.message;
    if (reason.back() != '.') reason += '.';
    return reason;
}

std::string processCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " process" : " processes");
}

}  // namespace

ActionResult endProcesses(IProcessProvider& provider, const std::vector<ProcessToEnd>& processes) {
    std::vector<ActionResult> outcomes;
    outcomes.reserve(processes.size());
    // A failure does not stop the loop; the remaining processes are still tried.
    for (const ProcessToEnd& process : processes) outcomes.push_back(provider.terminate(process.pid, process.creationTime));
    return processesEndedResult(outcomes);
}

ActionResult processesEndedResult(const std::vector<ActionResult>& outcomes) {
    std::size_t ended = 0;
    std::size_t gone = 0;
    std::size_t failed = 0;
    bool elevationWouldHelp = false;
    std::vector<std::string> reasons;
    for (const ActionResult& outcome : outcomes) {
        if (outcome.success) {
            ++ended;
        } else if (outcome.alreadyGone) {
            ++gone;
        } else {
            ++failed;
            elevationWouldHelp = elevationWouldHelp || outcome.requiresElevation;
            std::string reason = failureReason(outcome);
            // Finished sentences are compared, so "Busy" and "Busy." count as one reason.
            if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) reasons.push_back(std::move(reason));
        }
    }
    // One ended, one gone and one denied give "Ended 1 of 3 processes; 1 had already exited; 1
    // could not be ended: Access is denied."
    std::string message = "Ended " + std::to_string(ended) + " of " + processCount(outcomes.size());
    if (gone > 0) message += "; " + std::to_string(gone) + " had already exited";
    // An empty list also succeeds, with "Ended 0 of 0 processes."
    if (failed == 0) return {true, false, message + "."};
    message += "; " + std::to_string(failed) + " could not be ended:";
    for (const std::string& reason : reasons) message += " " + reason;
    return {false, elevationWouldHelp, message};
}

}  // namespace vtl
