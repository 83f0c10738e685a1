/*
 * Checks the report folder at two levels: writing a folder from a prepared store and snapshot, and
 * running a whole timed session that ends by writing one. The first group uses fixed times and
 * values, so file names and CSV rows can be compared exactly. The session tests run against the
 * real clock for about a second each, feeding the store from inside the snapshot callback, and
 * check the exit code, both output streams and the files left behind. A folder that cannot be
 * written has to be refused before the first snapshot is read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "analysis/HistoryStore.h"
#include "app/cli/ReportFolder.h"
#include "app/cli/ReportSession.h"
#include "core/Clocks.h"
#include "support/ScratchFolder.h"

namespace vtl::cli {
namespace {

namespace fs = std::filesystem;

// One tick is 100 ns. Store times are in these ticks, while the insight times below are in
// milliseconds.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// A set ignores the order in which the directory is listed, and comparing it whole also catches a
// file that should not be there.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Cuts each line at its carriage return, so CRLF and LF files compare alike. Without one, find
// gives npos and substr keeps the whole line.
std::vector<std::string> csvLines(const fs::path& file) {
    std::istringstream in(test::fileBytes(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
    return lines;
}

SystemSnapshot measuredSnapshot() {
    SystemSnapshot snapshot;
    snapshot.sequence = 7;
    snapshot.cpu.utilization = MetricValue<double>::of(42.0);
    ProcessInfo process;
    process.pid = 31;
    // The comma and the quotes force the CSV writer to quote this field and double the inner
    // quotes.
    process.name = "busy, \"quoted\".exe";
    process.cpuPercent = MetricValue<double>::of(40.0);
    snapshot.processes = {process};
    return snapshot;
}

Insight sustainedCpu() {
    Insight insight = makeInsight("cpu.sustained", "cpu", InsightSeverity::Warning, 1.0, "Sustained CPU load",
                                  "CPU stayed high.");
    insight.evidence = {"Average 91.0% over 5 minutes."};
    insight.suggestion = "Check the top processes.";
    // Milliseconds since 1970: 00:59:30 and, 60,000 ms later, 01:00:30 UTC on 29 March 2026.
    // European clocks go forward at 01:00 UTC that day, so local time would not pass for UTC here.
    insight.firstSeen = 1'774'745'970'000;
    insight.lastSeen = 1'774'746'030'000;
    return insight;
}

// A run of ten seconds of CPU samples, two process passes, and memory
// never measured.
struct RecordedRun {
    HistoryStore store;
    // The same instant as the insight's firstSeen, in ticks. Samples fall at seconds 0 to 9 with
    // values 40 to 49, so the last one lies a second before toTicks.
    std::int64_t fromTicks = 1'774'745'970 * kTicksPerSecond;
    std::int64_t toTicks = fromTicks + 10 * kTicksPerSecond;

    RecordedRun() {
        const SystemSnapshot snapshot = measuredSnapshot();
        for (int second = 0; second < 10; ++second) {
            store.append("cpu.total", fromTicks + second * kTicksPerSecond, 40.0 + second);
            // The process pass carries the same tick as the CPU sample, which gives each CSV row
            // its top processes.
            store.appendProcesses(fromTicks + second * kTicksPerSecond, snapshot.processes);
        }
    }
};

TEST(ReportFolderTest, TheFolderHoldsTheReportItsJsonACsvPerRecordedMetricAndTheInsights) {
    const test::ScratchFolder scratch("report");
    const RecordedRun run;
    const SystemSnapshot snapshot = measuredSnapshot();
    const std::vector<Insight> insights = {sustainedCpu()};
    // Nothing here creates this subfolder, so writeReportFolder has to; the space in its name must
    // survive as well.
    const std::string folder = scratch.utf8() + "/ticket 4711";
    const ReportOutcome outcome =
        writeReportFolder(folder, {snapshot, insights, run.store, run.fromTicks, run.toTicks});
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.written.size(), 4u);
    // Only cpu.total was recorded, so there is one CSV file and none for memory.
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"report.txt", "report.json", "cpu.total.csv", "insights.md"}));

    EXPECT_NE(test::fileBytes(fs::path(folder) / "report.txt").find("Vantrel report"), std::string::npos);
    const nlohmann::json json = nlohmann::json::parse(test::fileBytes(fs::path(folder) / "report.json"));
    EXPECT_EQ(json["sequence"], 7);
    const std::vector<std::string> csv = csvLines(fs::path(folder) / "cpu.total.csv");
    // One header line and ten samples.
    ASSERT_EQ(csv.size(), 11u);
    EXPECT_EQ(csv[0], "time_utc,cpu.total,top1,top1_share,top2,top2_share,top3,top3_share");
    // 24 characters of time, then ",40,", then the quote that opens the process name: 29 in all.
    EXPECT_EQ(csv[1].substr(0, 29), "2026-03-29T00:59:30.000Z,40,\"");
    EXPECT_NE(csv[1].find(",\"busy, \"\"quoted\"\".exe\","), std::string::npos) << csv[1];
    EXPECT_EQ(csv[10].substr(0, 28), "2026-03-29T00:59:39.000Z,49,");
    const std::string markdown = test::fileBytes(fs::path(folder) / "insights.md");
    for (const char* part : {"## [Warning] Sustained CPU load\n", "- Average 91.0% over 5 minutes.\n",
                             "[suggested] Check the top processes.\n", "First seen: 2026-03-29T00:59:30Z",
                             "Last seen: 2026-03-29T01:00:30Z"}) {
        EXPECT_NE(markdown.find(part), std::string::npos) << part << "\n---\n" << markdown;
    }
}

TEST(ReportFolderTest, ASecondReportIntoTheSameFolderKeepsTheFirst) {
    const test::ScratchFolder scratch("report");
    const RecordedRun run;
    const SystemSnapshot snapshot = measuredSnapshot();
    const std::vector<Insight> none;
    const ReportContents contents{snapshot, none, run.store, run.fromTicks, run.toTicks};
    ASSERT_EQ(writeReportFolder(scratch.utf8(), contents).error, "");
    ASSERT_EQ(writeReportFolder(scratch.utf8(), contents).error, "");
    // The number goes before the last extension only: cpu.total.csv becomes "cpu.total (2).csv".
    EXPECT_EQ(namesIn(scratch.path()),
              (std::set<std::string>{"report.txt", "report.json", "cpu.total.csv", "insights.md", "report (2).txt",
                                     "report (2).json", "cpu.total (2).csv", "insights (2).md"}));
    EXPECT_NE(test::fileBytes(scratch.path() / "insights.md").find("No active insights"), std::string::npos);
}

CliSessionInputs publishing(const std::shared_ptr<const SystemSnapshot>& snapshot) {
    // The stop callback always answers false, so a session with these inputs has to end by its own
    // count of seconds.
    return {[snapshot] { return snapshot; }, [] { return std::vector<Insight>{sustainedCpu()}; },
            [] { return false; }, std::chrono::milliseconds(1000), std::chrono::milliseconds(20)};
}

// A one-second report into a scratch folder, from a store each snapshot read
// records into first, as the collector records what it publishes.
struct ReportSessionTest : ::testing::Test {
    ReportSessionTest() {
        options.mode = CliMode::Report;
        options.reportFolder = scratch.utf8();
        options.reportSeconds = 1;
    }

    std::shared_ptr<const SystemSnapshot> recordedRead() {
        // Stamped with the current time, so that the sample falls inside the span the running
        // session reports on.
        store.append("cpu.total", wallNowTicks(), 42.0);
        return snapshot;
    }

    const test::ScratchFolder scratch{"report"};
    HistoryStore store;
    CliOptions options;
    std::ostringstream out, err;
    const std::shared_ptr<const SystemSnapshot> snapshot = std::make_shared<const SystemSnapshot>(measuredSnapshot());
    // Has to stay below snapshot: members are initialised in the order they are declared, and this
    // one copies that pointer.
    CliSessionInputs inputs = publishing(snapshot);
};

TEST_F(ReportSessionTest, WritesTheFolderAfterTheSecondsAskedAndNamesEachFile) {
    inputs.latest = [this] { return recordedRead(); };
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(runReportSession(options, inputs, store, out, err), 0) << err.str();
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("wrote "), std::string::npos);
    EXPECT_NE(out.str().find("cpu.total.csv\n"), std::string::npos) << out.str();
    // The header and at least one sample.
    EXPECT_GE(csvLines(scratch.path() / "cpu.total.csv").size(), 2u);
}

// A first pass that comes late does not shorten the run: its seconds count
// from the first snapshot.
TEST_F(ReportSessionTest, TheSecondsCountFromTheFirstSnapshot) {
    const auto started = std::chrono::steady_clock::now();
    auto firstSeen = started;
    inputs.latest = [&]() -> std::shared_ptr<const SystemSnapshot> {
        const auto now = std::chrono::steady_clock::now();
        // No snapshot for the first 600 ms, as if the first pass were late.
        if (now - started < std::chrono::milliseconds(600)) return nullptr;
        // firstSeen equal to started means "not seen yet". By now at least 600 ms have passed, so
        // a real first time cannot be mistaken for it.
        if (firstSeen == started) firstSeen = now;
        return recordedRead();
    };
    EXPECT_EQ(runReportSession(options, inputs, store, out, err), 0) << err.str();
    EXPECT_GE(std::chrono::steady_clock::now() - firstSeen, std::chrono::seconds(1));
    EXPECT_GE(csvLines(scratch.path() / "cpu.total.csv").size(), 2u);
}

// Permission bits do not stop root, under which these tests also run: a
// file stands where the folder would be made.
TEST_F(ReportSessionTest, AFolderThatCannotBeWrittenExitsWithOneAndSaysWhy) {
    // The temporary stream closes at the end of the statement, leaving a regular file where the
    // report path needs a folder.
    std::ofstream(scratch.path() / "taken") << "a file";
    options.reportFolder = scratch.utf8() + "/taken/report";
    int reads = 0;
    inputs.latest = [&] {
        ++reads;
        return recordedRead();
    };
    EXPECT_EQ(runReportSession(options, inputs, store, out, err), 1);
    EXPECT_EQ(reads, 0) << "refused before the run, not after it";
    // rfind with position 0 matches only at the start. The system's own reason follows the colon
    // and is left unchecked, as it differs between platforms.
    EXPECT_EQ(err.str().rfind("vantrel-cli: Could not save report.txt in " + options.reportFolder + ": ", 0), 0u)
        << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(namesIn(scratch.path()), std::set<std::string>{"taken"});
}

}  // namespace
}  // namespace vtl::cli
