#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <streambuf>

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

// An output whose reader has gone (a closed pipe, a full disk): every write
// fails.
class FailingOutput : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Every mode stops with exit code 1 at the first failed write instead of
// printing into the void until Ctrl+C or reporting success.
TEST(CliSessionTest, AFailedWriteEndsEveryModeWithExitCodeOne) {
    const struct {
        CliMode mode;
        bool json;
    } cases[] = {{CliMode::Summary, false}, {CliMode::Stream, true}, {CliMode::Once, false},
                 {CliMode::Once, true},     {CliMode::Search, false}};
    for (const auto& c : cases) {
        ScriptedSource source;
        FailingOutput failing;
        std::ostream out(&failing);
        CliOptions options;
        options.mode = c.mode;
        options.json = c.json;
        options.searchText = "vantrel";
        EXPECT_EQ(runCliSession(options, source.inputs(), out), 1) << static_cast<int>(c.mode);
        EXPECT_LT(source.polls, 10) << static_cast<int>(c.mode);
    }
}

// The summary line, left running on an idle machine, pays for nothing it
// does not show: no slot it leaves out, no sample between two lines, the
// process list (of which it shows the count) every other line. Every other
// mode keeps every slot.
TEST(CliSessionTest, SummaryModeSamplesOnlyWhatTheLineShows) {
    const DomainRates defaults = defaultDomainRates();
    const DomainRates summary = collectorRatesFor(CliMode::Summary, defaults);
    auto rate = [&summary](Domain domain) { return summary[static_cast<std::size_t>(domain)]; };
    for (const Domain unshown : {Domain::Gpu, Domain::Services, Domain::Users, Domain::Startup, Domain::Insights,
                                Domain::Connections}) {
        EXPECT_EQ(rate(unshown), 0.0) << domainTimingName(unshown);
    }
    for (const Domain shown : {Domain::Cpu, Domain::Memory, Domain::Storage, Domain::Network, Domain::Power,
                               Domain::Thermals}) {
        EXPECT_EQ(rate(shown), 1.0) << domainTimingName(shown);
    }
    EXPECT_EQ(rate(Domain::Processes), 0.5);
    // A slower rate chosen in the configuration stays.
    DomainRates slow = defaults;
    slow[static_cast<std::size_t>(Domain::Cpu)] = 0.25;
    EXPECT_EQ(collectorRatesFor(CliMode::Summary, slow)[static_cast<std::size_t>(Domain::Cpu)], 0.25);
    for (const CliMode mode : {CliMode::Once, CliMode::Stream, CliMode::Search, CliMode::Serve}) {
        EXPECT_EQ(collectorRatesFor(mode, defaults), defaults) << static_cast<int>(mode);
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
