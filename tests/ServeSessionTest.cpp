/*
 * Runs the metrics session on its own thread and talks to it over the loopback interface as a
 * scraper would. The test publishes snapshots under one mutex and hands out insights under
 * another, so either source can be held up alone. The port is known only from the session's log
 * line, so a test has to start the session and wait for that line before it scrapes. Afterwards it
 * stops and joins the session, and only then reads the exit code and the recorded serving calls.
 */
#include "tests/support/LoopbackClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "app/cli/ServeSession.h"
#include "tests/support/LogCapture.h"

namespace vtl::cli {
namespace {

// Ends right before the port number, which startSession parses from what follows.
constexpr char kServingPrefix[] = "INFO metrics: serving metrics at http://127.0.0.1:";
// HTTP/1.1 keeps connections open by default; "Connection: close" asks the server to end this one
// after its answer.
constexpr char kScrape[] = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

// Stands in for the collector and the insight engine.
class ServeSessionTest : public ::testing::Test {
protected:
    CliSessionInputs inputs() {
        CliSessionInputs inputs{[this] {
                    std::lock_guard<std::mutex> lock(snapshotMutex_);
                    return snapshot_;
                },
                [this] {
                    // Counted before the lock is taken, so a call that then blocks on engineMutex_
                    // can already be seen by a waiting test.
                    ++insightCalls_;
                    std::lock_guard<std::mutex> lock(engineMutex_);
                    return insights_;
                },
                [this] { return stop_.load(); }, std::chrono::milliseconds(5000), std::chrono::milliseconds(10)};
        inputs.serving = [this] {
            // Counts the "serving" lines logged so far. A 0 here would mean the callback ran
            // before the session had announced its address.
            const auto entries = log_.entries();
            servingCalls_.push_back(static_cast<std::size_t>(std::count_if(
                entries.begin(), entries.end(), [](const std::string& e) { return e.rfind(kServingPrefix, 0) == 0; })));
        };
        return inputs;
    }

    // Builds the snapshot outside the lock and only swaps the pointer under it. A reader that
    // still holds the previous snapshot keeps it intact.
    void publish(std::uint64_t sequence) {
        auto snapshot = std::make_shared<SystemSnapshot>();
        snapshot->sequence = sequence;
        snapshot->memory.totalBytes = MetricValue<std::uint64_t>::of(16ull << 30);
        // A service measured by its group, for the per-service series.
        ServiceInfo& cron = snapshot->services.emplace_back();
        cron.name = "cron.service";
        cron.memoryBytes = MetricValue<std::uint64_t>::of(1ull << 20);
        std::lock_guard<std::mutex> lock(snapshotMutex_);
        snapshot_ = std::move(snapshot);
    }

    // Starts the session on a thread of its own and returns the port its
    // log line names.
    std::uint16_t startSession() {
        // Port 0 lets the system pick a free one, so parallel test runs do not collide.
        options_.servePort = 0;
        session_ = std::thread([this] { exitCode_ = runServeSession(options_, inputs()); });
        // 3,000 polls of 10 ms give the session roughly 30 seconds to start.
        for (int polls = 0; polls < 3000; ++polls) {
            for (const std::string& entry : log_.entries()) {
                if (entry.rfind(kServingPrefix, 0) == 0) {
                    // sizeof counts the terminating null, hence the minus one. stoul stops at the
                    // first character that is not a digit.
                    return static_cast<std::uint16_t>(std::stoul(entry.substr(sizeof kServingPrefix - 1)));
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the session never said where it serves";
        return 0;
    }

    // Needed after each startSession: destroying a thread that is still joinable ends the whole
    // process. The tests use EXPECT rather than ASSERT in between, so a failed check still gets
    // here.
    void stopSession() {
        stop_ = true;
        session_.join();
    }

    test::LogCapture log_{LogLevel::INFO};
    CliOptions options_;
    std::mutex snapshotMutex_;
    std::shared_ptr<const SystemSnapshot> snapshot_;
    std::mutex engineMutex_;
    std::vector<Insight> insights_ = {makeInsight("cpu.critical", "cpu", InsightSeverity::Critical, 1.0, "t", "s")};
    std::atomic<int> insightCalls_{0};
    std::vector<std::size_t> servingCalls_;  // for each call, the "serving" lines logged before it
    std::atomic<bool> stop_{false};
    std::thread session_;
    // Written by the session thread without a lock; the join in stopSession is what makes reading
    // it sound.
    int exitCode_ = -1;
};

TEST_F(ServeSessionTest, ServesTheLatestSnapshotWithTheActiveInsights) {
    const std::uint16_t port = startSession();
    // Nothing has been published yet, so there is no snapshot to answer from.
    EXPECT_EQ(test::statusLine(test::exchange(port, kScrape)), "HTTP/1.1 503 Service Unavailable");

    publish(7);
    const std::string body = test::bodyOf(test::exchange(port, kScrape));
    for (const char* line :
         {"\nvantrel_snapshots_published_total 7\n", "\nvantrel_memory_total_bytes 17179869184\n",
          "\nvantrel_insight_active{id=\"cpu.critical\",category=\"cpu\",severity=\"Critical\"} 1\n"}) {
        EXPECT_NE(body.find(line), std::string::npos) << line << body;
    }

    stopSession();
    EXPECT_EQ(exitCode_, 0);
    EXPECT_TRUE(log_.contains("INFO metrics: metrics server stopped"));
    EXPECT_EQ(servingCalls_, std::vector<std::size_t>{1}) << "told once, after it listened";
}

// While the engine's lock is taken (by the collector, running its rules), a
// scrape is still answered, from the insights copied before.
TEST_F(ServeSessionTest, AScrapeNeverWaitsForTheInsightEngine) {
    // Published before the start, because a scrape without a snapshot gets a 503.
    publish(3);
    const std::uint16_t port = startSession();
    {
        std::lock_guard<std::mutex> busyEngine(engineMutex_);
        // The session's next refresh is now stuck on the engine's lock.
        const int callsBefore = insightCalls_;
        while (insightCalls_ == callsBefore) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string response = test::exchange(port, kScrape);
        EXPECT_EQ(test::statusLine(response), "HTTP/1.1 200 OK");
        EXPECT_NE(response.find("vantrel_insight_active{id=\"cpu.critical\""), std::string::npos);
    }
    // The lock was released with the block above. Joining while holding it would never return, as
    // the session thread waits for it.
    stopSession();
    EXPECT_EQ(exitCode_, 0);
}

// --no-service-metrics reaches what each scrape answers.
class ServeSessionServiceSeriesTest : public ServeSessionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ServeSessionServiceSeriesTest, WrittenUnlessTheOptionLeavesThemOut) {
    options_.serviceMetrics = GetParam();
    publish(5);
    const std::uint16_t port = startSession();
    const std::string body = test::bodyOf(test::exchange(port, kScrape));
    // Expected with either setting, so a missing service series cannot be explained by an empty
    // answer.
    EXPECT_NE(body.find("\nvantrel_memory_total_bytes 17179869184\n"), std::string::npos) << body;
    // 1 << 20 bytes is 1048576. The line has to be there exactly when the parameter is true.
    EXPECT_EQ(body.find("\nvantrel_service_memory_bytes{service=\"cron.service\"} 1048576\n") != std::string::npos,
              GetParam())
        << body;
    stopSession();
}

INSTANTIATE_TEST_SUITE_P(WithAndWithout, ServeSessionServiceSeriesTest, ::testing::Bool());

TEST_F(ServeSessionTest, AnAddressThatCannotBeBoundEndsWithCodeOne) {
    options_.serveAddress = "nonsense";
    // Called on the test's own thread with stop_ still false: the session has to return by itself
    // when it cannot bind.
    EXPECT_EQ(runServeSession(options_, inputs()), 1);
    EXPECT_TRUE(log_.contains("ERROR metrics: 'nonsense' is not an IP address"));
    EXPECT_TRUE(servingCalls_.empty()) << "never reported as serving";
}

}  // namespace
}  // namespace vtl::cli
