/*
 * Runs the metrics endpoint on two threads until a stop is requested. The calling thread opens the
 * endpoint first, so a failure to listen returns before a second thread exists; it then starts the
 * serving thread and loops, polling for the stop and renewing the shared insight list. The render
 * callback joins that list with the latest snapshot.
 */
#include "app/cli/ServeSession.h"

#include <memory>
#include <mutex>
#include <thread>

#include "app/cli/MetricsExposition.h"
#include "app/cli/MetricsServer.h"
#include "core/Clocks.h"
#include "core/Logger.h"

namespace vtl::cli {
namespace {

using Clock = std::chrono::steady_clock;
using InsightList = std::shared_ptr<const std::vector<Insight>>;

constexpr auto kInsightRefresh = std::chrono::seconds(1);

// Replaced whole by the calling thread, read by the serving thread; the
// mutex guards only the pointer.
class InsightCopy {
public:
    void replace(std::vector<Insight> insights) {
        InsightList fresh = std::make_shared<const std::vector<Insight>>(std::move(insights));
        std::lock_guard<std::mutex> lock(mutex_);
        current_ = std::move(fresh);
    }

    // The caller gets shared ownership, so a list being rendered stays alive after replace()
    // installs another.
    InsightList current() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return current_;
    }

private:
    mutable std::mutex mutex_;
    InsightList current_;
};

void logLine(LogLevel level, const std::string& message) { Logger::instance().log(level, "metrics", message); }

}  // namespace

int runServeSession(const CliOptions& options, const CliSessionInputs& inputs) {
    InsightCopy insights;
    // Must come before serving starts: the callback dereferences current() without a null check.
    insights.replace(inputs.activeInsights());
    MetricsServer server([&]() -> std::optional<std::string> {
        const std::shared_ptr<const SystemSnapshot> snapshot = inputs.latest();
        if (!snapshot) return std::nullopt;
        return renderMetricsExposition(*snapshot, *insights.current(), steadyNowNs(), options.serviceMetrics);
    });
    if (const std::string error = server.listen(options.serveAddress, options.servePort); !error.empty()) {
        logLine(LogLevel::ERROR, error);
        return 1;
    }
    CliOptions bound = options;
    // Logged with the port the server reports after listen(), not the one asked for.
    bound.servePort = server.port();
    const std::string endpoint = serveEndpointText(bound);
    if (isUnspecifiedAddress(options.serveAddress)) {
        logLine(LogLevel::WARN, "listening on all interfaces (" + endpoint +
                                    "): every machine that can reach this one can read its metrics");
    }
    logLine(LogLevel::INFO, "serving metrics at http://" + endpoint + "/metrics");
    if (inputs.serving) inputs.serving();

    std::thread serving([&server] { server.run(); });
    auto nextRefresh = Clock::now() + kInsightRefresh;
    while (!inputs.stopRequested()) {
        if (Clock::now() >= nextRefresh) {
            insights.replace(inputs.activeInsights());
            nextRefresh = Clock::now() + kInsightRefresh;
        }
        std::this_thread::sleep_for(inputs.pollInterval);
    }
    // Stop comes before join, and join before return: the serving thread uses `server` and
    // `insights`, both locals of this function.
    server.stop();
    serving.join();
    logLine(LogLevel::INFO, "metrics server stopped");
    return 0;
}

}  // namespace vtl::cli
