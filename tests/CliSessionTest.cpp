#include <gtest/gtest.h>

#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/cli/CliSession.h"

namespace vtl::cli {
namespace {

// Publishes a new snapshot each time the session polls, like a collector
// that is always ahead, and asks to stop after a number of polls.
struct ScriptedSource {
    std::uint64_t sequence = 0;
    int polls = 0;
    int stopAfterPolls = 1000;

    CliSessionInputs inputs() {
        return {[this] {
                    auto snapshot = std::make_shared<SystemSnapshot>();
                    snapshot->sequence = ++sequence;
                    if (sequence >= 3) snapshot->cpu.utilization = MetricValue<double>::of(20.0);
                    ProcessInfo process;
                    process.pid = 8;
                    process.name = "vantrel-test.exe";
                    if (sequence >= 3) process.cpuPercent = MetricValue<double>::of(1.0);
                    snapshot->processes = {process};
                    return std::shared_ptr<const SystemSnapshot>(snapshot);
                },
                [] { return std::vector<Insight>{}; },
                [this] { return ++polls > stopAfterPolls; },
                std::chrono::milliseconds(5000),
                std::chrono::milliseconds(0)};
    }
};

TEST(CliSessionTest, OnceWaitsForTheSecondSamples) {
    ScriptedSource source;
    std::ostringstream out;
    CliOptions options;
    options.mode = CliMode::Once;
    EXPECT_EQ(runCliSession(options, source.inputs(), out), 0);
    EXPECT_NE(out.str().find("(snapshot 3)"), std::string::npos) << out.str();
}

TEST(CliSessionTest, OnceAsJsonPrintsOneObject) {
    ScriptedSource source;
    std::ostringstream out;
    CliOptions options;
    options.mode = CliMode::Once;
    options.json = true;
    EXPECT_EQ(runCliSession(options, source.inputs(), out), 0);
    const nlohmann::json object = nlohmann::json::parse(out.str());
    EXPECT_EQ(object["sequence"], 3);
    EXPECT_EQ(object["cpu"]["utilization"], 20.0);
}

TEST(CliSessionTest, StreamPrintsEachSnapshotUntilStopped) {
    ScriptedSource source;
    source.stopAfterPolls = 5;
    std::ostringstream out;
    CliOptions options;
    options.mode = CliMode::Stream;
    options.json = true;
    EXPECT_EQ(runCliSession(options, source.inputs(), out), 0);

    std::istringstream lines(out.str());
    std::string line;
    std::uint64_t previous = 0;
    int objects = 0;
    while (std::getline(lines, line)) {
        const std::uint64_t sequence = nlohmann::json::parse(line)["sequence"];
        EXPECT_GT(sequence, previous);
        previous = sequence;
        ++objects;
    }
    EXPECT_EQ(objects, 5);
}

TEST(CliSessionTest, NothingPublishedIsAnErrorNotAnEmptyReport) {
    CliSessionInputs inputs{[] { return std::shared_ptr<const SystemSnapshot>(); },
                            [] { return std::vector<Insight>{}; }, [] { return false; },
                            std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
    for (CliMode mode : {CliMode::Once, CliMode::Search}) {
        std::ostringstream out;
        CliOptions options;
        options.mode = mode;
        options.searchText = "x";
        EXPECT_EQ(runCliSession(options, inputs, out), 1);
        EXPECT_EQ(out.str(), "no snapshot was published\n");
    }
}

TEST(CliSessionTest, SearchPrintsMatchesBestFirst) {
    ScriptedSource source;
    std::ostringstream out;
    CliOptions options;
    options.mode = CliMode::Search;
    options.searchText = "VANTREL";
    EXPECT_EQ(runCliSession(options, source.inputs(), out), 0);
    EXPECT_EQ(out.str().rfind("process    vantrel-test.exe", 0), 0u) << out.str();
}

}  // namespace
}  // namespace vtl::cli
