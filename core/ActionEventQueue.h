#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Notable outcomes reported by the providers: user actions on the UI thread,
// sampling notices on the collector thread. Both threads push; only the
// collector drains, at each snapshot publication, into the history store's
// event log. The mutex guards `pending_` for one push or one swap.

namespace vtl {

struct ActionEvent {
    std::uint8_t kind = 0;  // 1 only for the service-enumeration notice
    std::string category;   // "processes", "services", "startup", "storage", "thermals"
    std::string message;
};

class ActionEventQueue {
public:
    static ActionEventQueue& instance();

    void push(ActionEvent event);
    // Everything queued, in push order; the queue is left empty.
    std::vector<ActionEvent> drain();

private:
    std::mutex mutex_;
    std::vector<ActionEvent> pending_;
};

}  // namespace vtl
