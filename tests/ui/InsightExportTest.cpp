/*
 * Exports one insight card from the Insights page by a click and compares the files written to a
 * scratch documents folder with the state that raised the insight. The fixture replaces two
 * platform hooks, the documents folder and the PNG encoder, then fills the metric history and
 * evaluates a snapshot under memory pressure. clickExport paints before it clicks, because the
 * button's rectangle comes from the painted frame. The tests then read the folder, the message in
 * the UI state and the next frame, for a full export, a blocked folder, an empty picture and
 * missing processes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/ExportName.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UiFixture.h"
#include "ui/text/TextUtf16.h"

namespace vtl {
namespace {

namespace fs = std::filesystem;
using testing::UiFixture;

// A tick is 100 ns, so wall ticks divided by this give the milliseconds that exportFolderName
// takes.
constexpr std::int64_t kTicksPerMs = 10'000;
constexpr std::int64_t kMinuteMs = 60'000;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Memory pressure of 95 % raised while "hog.exe" ran, with the memory
// history of the minutes before.
struct InsightExport : ::testing::Test {
    // The body runs once documents and f both exist. documents is declared first and so destroyed
    // last, which keeps the folder hook's captured `this` usable for as long as f lives.
    InsightExport() {
        f.ui.platform.documentsFolder = [this] { return documents.utf8(); };
        f.ui.platform.encodePng = [](const PictureRequest& request) {
            // The length is passed explicitly: one byte for \x89 and nine characters after it make
            // 10. A request with no draw calls gives an empty string, which the export takes as a
            // failed picture.
            return request.calls.empty() ? std::string{} : std::string("\x89PNG chart", 10);
        };
        const std::int64_t nowMs = f.wallTicks / kTicksPerMs;
        // Twenty minutes before the moment is outside its chart, eight is in it.
        f.history.append("mem.pressure", (nowMs - 20 * kMinuteMs) * kTicksPerMs, 40.0);
        f.history.append("mem.pressure", (nowMs - 8 * kMinuteMs) * kTicksPerMs, 60.0);
        // k = 0 lies 4000 ms before the moment and k = 4 on it, so the samples go in from oldest
        // to newest.
        for (int k = 0; k < 5; ++k) f.history.append("mem.pressure", (nowMs - (4 - k) * 1000) * kTicksPerMs, 95.0);
        SystemSnapshot raised;
        raised.memory.totalBytes = MetricValue<std::uint64_t>::of(16ull << 30);
        raised.memory.usedBytes = MetricValue<std::uint64_t>::of(15ull << 30);
        raised.memory.loadPercent = MetricValue<double>::of(95.0);
        raised.power.onAcPower = MetricValue<bool>::of(true);
        ProcessInfo hog;
        hog.pid = 99;
        hog.name = "hog.exe";
        hog.workingSetBytes = MetricValue<std::uint64_t>::of(12ull << 30);
        raised.processes = {hog};
        f.insights.evaluate(raised, f.wallTicks);
        // The frame's snapshot is now a different one from the one evaluated, so hog.exe in
        // processes.csv has to come from what was kept when the insight was raised.
        f.snapshot = testing::snapshotNumbered(2);
        f.ui.state.navigation.page = Page::Insights;
    }

    void clickExport() {
        const DrawList& frame = f.paint();
        // A failed ASSERT leaves this helper but not the test that called it; it keeps front()
        // from being called on an empty list.
        ASSERT_FALSE(f.ui.state.insights.exportRegions.empty()) << frame.texts().size();
        const RectF button = f.ui.state.insights.exportRegions.front().rect;
        f.ui.Click(static_cast<int>(button.left + 10), static_cast<int>(button.top + 5));
    }

    test::ScratchFolder documents{"documents"};
    UiFixture f;
};

TEST_F(InsightExport, ACardsExportHoldsItsTextItsChartAndTheProcessesOfItsMoment) {
    clickExport();
    const fs::path folder =
        documents.path() / "Vantrel" / exportFolderName(f.wallTicks / kTicksPerMs, "memory.pressure");
    ASSERT_TRUE(fs::is_directory(folder)) << toUtf8(f.ui.state.exported.message);
    EXPECT_EQ(namesIn(folder),
              (std::set<std::string>{"insight.md", "mem.pressure.csv", "mem.pressure.png", "processes.csv"}));
    const std::vector<Insight> active = f.insights.activeInsights();
    ASSERT_EQ(active.size(), 1u);
    const Insight& raised = active.front();
    const std::string text = test::fileBytes(folder / "insight.md");
    // rfind with position 0 can match at the start alone, so this means "begins with".
    EXPECT_EQ(text.rfind("## [Warning] " + raised.title + "\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n" + raised.summary + "\n"), std::string::npos) << text;
    ASSERT_FALSE(raised.evidence.empty());
    for (const std::string& line : raised.evidence) EXPECT_NE(text.find("- " + line + "\n"), std::string::npos) << line;
    EXPECT_NE(text.find("[suggested] " + raised.suggestion + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("First seen: 2023-11-14T22:13:20Z"), std::string::npos) << text;
    EXPECT_NE(text.find("Last seen: 2023-11-14T22:13:20Z"), std::string::npos) << text;

    const std::string csv = test::fileBytes(folder / "mem.pressure.csv");
    EXPECT_EQ(csv.rfind("time_utc,mem.pressure,top1,top1_bytes,", 0), 0u) << csv;
    EXPECT_NE(csv.find("2023-11-14T22:13:20.000Z,95,"), std::string::npos) << csv;
    // Eight minutes before 22:13:20 is 22:05:20.
    EXPECT_NE(csv.find("2023-11-14T22:05:20.000Z,60,"), std::string::npos) << "the build-up before it\n" << csv;
    EXPECT_EQ(csv.find(",40,"), std::string::npos) << "long before it\n" << csv;
    // 12 x 1,073,741,824 is 12884901888. The CPU figure and image path of hog.exe were not set, so
    // their fields stay empty instead of reading 0.
    EXPECT_EQ(test::fileBytes(folder / "processes.csv"),
              "pid,name,cpu_percent,working_set_bytes,image_path\r\n99,hog.exe,,12884901888,\r\n");
    EXPECT_FALSE(f.ui.state.exported.failed);
    EXPECT_NE(f.paint().findText("Saved the insight in "), nullptr);

    // Exported again in the same minute: a folder of its own.
    clickExport();
    // Moment and insight id are the same, so the plain name is taken and the suffix keeps the
    // first export intact.
    EXPECT_TRUE(fs::is_directory(folder.string() + " (2)"));
}

// Permission bits do not stop root, under which these tests also run: a
// file stands where the Vantrel folder would be made.
TEST_F(InsightExport, AFolderThatCannotBeWrittenGivesOneSentenceAndNoFile) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // click.
    std::ofstream(documents.path() / "Vantrel") << "in the way";
    clickExport();
    EXPECT_TRUE(f.ui.state.exported.failed);
    const DrawCall* line = f.paint().findText("Could not save ");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->slot, PaletteSlot::Critical);
    EXPECT_EQ(namesIn(documents.path()), std::set<std::string>{"Vantrel"});
}

// A picture that cannot be drawn ends the export: the folder made for it
// goes, with the text and numbers already in it.
TEST_F(InsightExport, AnInsightThatCannotBeSavedWholeLeavesNoFolder) {
    f.ui.platform.encodePng = [](const PictureRequest&) { return std::string{}; };
    clickExport();
    EXPECT_TRUE(f.ui.state.exported.failed);
    EXPECT_EQ(f.ui.state.exported.message, u"The chart could not be drawn as a picture.");
    EXPECT_TRUE(f.ui.state.exported.revealPath.empty());
    EXPECT_EQ(f.paint().findText("Open file location"), nullptr);
    // The Vantrel folder itself stays; is_empty would throw if it were gone.
    EXPECT_TRUE(fs::is_empty(documents.path() / "Vantrel"));
}

// An insight merged from elsewhere has no processes of its moment: the rest
// is saved, and the message says what is missing.
TEST_F(InsightExport, WithoutTheProcessesOfItsMomentTheRestIsSavedAndTheMessageSaysSo) {
    f.insights.merge({makeInsight("memory.pressure", "memory", InsightSeverity::Warning, 1.0, "Memory", "Tight")},
                     f.wallTicks + 1);
    f.insights.merge({makeInsight("disk.busy", "disk", InsightSeverity::Warning, 1.0, "Disk busy", "A disk is busy")},
                     f.wallTicks + 2);
    // The click goes to the first card's button, and the folder name expected below shows that
    // this is the disk card.
    clickExport();
    const fs::path folder = documents.path() / "Vantrel" / exportFolderName(f.wallTicks / kTicksPerMs, "disk.busy");
    // Two metrics share one chart and one table, their names joined by "+" in the file names.
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"insight.md", "disk.read+disk.write.csv",
                                                      "disk.read+disk.write.png"}));
    EXPECT_FALSE(f.ui.state.exported.failed);
    EXPECT_EQ(toUtf8(f.ui.state.exported.message),
              "Saved the insight in " + folder.string() + "; the processes of its moment were not kept.");
    EXPECT_NE(f.paint().findText("Open file location"), nullptr);
}

}  // namespace
}  // namespace vtl
