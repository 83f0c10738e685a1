#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/ExportName.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UiFixture.h"
#include "ui/frame/KeyCodes.h"
#include "ui/text/TextUtf16.h"

namespace vtl {
namespace {

namespace fs = std::filesystem;
using testing::UiFixture;

constexpr std::int64_t kTicksPerMs = 10'000;
// The default 1180 x 760 window's history panel.
constexpr RectF kPanel{368, 488, 1172, 726};

// Starts on the Performance page with five seconds-apart samples of one series and one process
// pass, so the expected file contents can be written out by hand.
struct HistoryExport : ::testing::Test {
    HistoryExport() {
        f.ui.state.navigation.page = Page::Performance;
        f.ui.platform.documentsFolder = [this] { return documents.utf8(); };
        // The request's calls are copied into a vector, so a test can still compare them once the
        // export has finished. The returned bytes are no real picture; they only need to be
        // recognisable in the saved file.
        f.ui.platform.encodePng = [this](const PictureRequest& request) {
            requests.push_back({{request.calls.begin(), request.calls.end()}, request.area, request.pixelsPerDip});
            return std::string("\x89PNG picture", 12);
        };
        const std::int64_t nowMs = f.wallTicks / kTicksPerMs;
        // Values rise with time and the last sample is now: k = 0 gives 0 at four seconds ago, k =
        // 4 gives 40 at the present.
        for (int k = 0; k < 5; ++k) f.history.append("cpu.total", (nowMs - (4 - k) * 1000) * kTicksPerMs, 10.0 * k);
        ProcessInfo busy;
        busy.pid = 77;
        // The comma and the quotes in the name force the CSV writer to quote and escape the field.
        busy.name = "busy,\"one\".exe";
        busy.cpuPercent = MetricValue<double>::of(35.0);
        f.history.appendProcesses((nowMs - 4000) * kTicksPerMs, std::vector<ProcessInfo>{busy});
        // Set after the history is filled, because the window reads the store again only when a
        // new snapshot comes.
        f.snapshot = testing::snapshotNumbered(2);
    }

    fs::path exportFolder() const { return documents.path() / "Vantrel"; }

    // A missing folder counts as no files, since iterating over it would throw. The set makes
    // comparisons independent of directory order.
    std::set<std::string> exported() const {
        std::set<std::string> names;
        if (!fs::exists(exportFolder())) return names;
        for (const auto& entry : fs::directory_iterator(exportFolder())) names.insert(entry.path().filename().string());
        return names;
    }

    struct Request {
        std::vector<DrawCall> calls;
        RectF area;
        float pixelsPerDip;
    };

    // Declared before the fixture and so destroyed after it: the folder outlives the window that
    // writes into it.
    test::ScratchFolder documents{"documents"};
    UiFixture f;
    std::vector<Request> requests;
};

// The picture is drawn from the very commands the window drew: the chart
// recorded for it is a run of the window's own frame, at any scale.
TEST_F(HistoryExport, ThePictureIsDrawnFromTheCommandsTheWindowDrew) {
    for (float scale : {1.0f, 1.5f}) {
        f.recorder->setPixelsPerDip(scale);
        f.ui.PointerMove(800, 600);  // a hover read-out is part of the chart as drawn
        const std::vector<DrawCall> frame = f.paint().calls();
        const DrawList chart = f.ui.RecordHistoryChart();
        // An empty chart would be found in any frame, so the search below proves something only if
        // there are enough calls.
        ASSERT_GT(chart.calls().size(), 10u);
        EXPECT_EQ(chart.calls().front().rect, kPanel);
        // std::search wants the chart's calls adjacent and in order, not merely present somewhere
        // in the frame.
        EXPECT_NE(std::search(frame.begin(), frame.end(), chart.calls().begin(), chart.calls().end()), frame.end())
            << "at scale " << scale;

        f.ui.KeyDown(keys::S, true);
        ASSERT_FALSE(requests.empty()) << f.ui.state.exported.message.size();
        EXPECT_EQ(requests.back().calls, chart.calls());
        EXPECT_EQ(requests.back().area, kPanel);
        EXPECT_EQ(requests.back().pixelsPerDip, scale);
    }
}

TEST_F(HistoryExport, CtrlSWritesTheChartsNumbersAndPictureAndSaysWhere) {
    f.paint();
    f.ui.KeyDown(keys::S, true);
    // Named by the fixture's clock, not the machine's.
    const std::string csvName = exportFileName(f.wallTicks / kTicksPerMs, "cpu.total", "csv");
    const std::string pngName = exportFileName(f.wallTicks / kTicksPerMs, "cpu.total", "png");
    EXPECT_EQ(exported(), (std::set<std::string>{csvName, pngName})) << toUtf8(f.ui.state.exported.message);

    std::istringstream csv(test::fileBytes(exportFolder() / csvName));
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);) lines.push_back(line);
    // One header and five samples. getline splits at the line feed, so the carriage return of each
    // CRLF ending stays in the expected strings.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "time_utc,cpu.total,top1,top1_share,top2,top2_share,top3,top3_share\r");
    // The name is wrapped in quotes and its inner quotes are doubled. With a single process, the
    // name and share columns of top2 and top3 stay empty.
    EXPECT_EQ(lines[1], "2023-11-14T22:13:16.000Z,0,\"busy,\"\"one\"\".exe\",35,,,,\r");
    EXPECT_EQ(lines[5].substr(0, 28), "2023-11-14T22:13:20.000Z,40,");
    EXPECT_EQ(test::fileBytes(exportFolder() / pngName), std::string("\x89PNG picture", 12));

    const DrawList& frame = f.paint();
    const DrawCall* line = frame.findText("Saved ");
    ASSERT_NE(line, nullptr);
    // The picture's name is the numbers' but for its extension: said once.
    EXPECT_EQ(line->utf8(), "Saved " + csvName + " and .png in " + exportFolder().string());
    EXPECT_EQ(line->slot, PaletteSlot::Text);
    EXPECT_NE(frame.findText("Open file location"), nullptr);

    // A second export in the same minute keeps the first.
    f.ui.KeyDown(keys::S, true);
    EXPECT_EQ(exported().size(), 4u);
    // Dropping the four characters of ".csv" leaves the stem, to which the number is added before
    // the extension.
    EXPECT_EQ(exported().count(csvName.substr(0, csvName.size() - 4) + " (2).csv"), 1u);
}

TEST_F(HistoryExport, TheExportButtonExportsAndOpenFileLocationShowsThePicture) {
    std::vector<std::string> revealed;
    f.ui.platform.revealFile = [&](const std::string& path) {
        revealed.push_back(path);
        return true;
    };
    f.ui.platform.fileManagerName = "Explorer";
    const DrawList& before = f.paint();
    const DrawCall* button = before.findText("Export");
    ASSERT_NE(button, nullptr);
    f.ui.Click(static_cast<int>(button->rect.left + 10), static_cast<int>(button->rect.top + 5));
    ASSERT_EQ(exported().size(), 2u);
    // The button to open the location appears only after an export, so a new frame must lay it out
    // before its rectangle is read.
    f.paint();
    const RectF open = f.ui.state.layout.exportOpenButton;
    ASSERT_GT(open.width(), 0);
    f.ui.Click(static_cast<int>(open.left + 10), static_cast<int>(open.top + 5));
    // Revealing the file finishes through the action queue, which has to be pumped here. The
    // deadline turns a stuck action into a failed assertion instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (f.ui.actions.busy() && std::chrono::steady_clock::now() < deadline) {
        f.ui.actions.deliverFinished();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(revealed.size(), 1u);
    EXPECT_EQ(fs::path(revealed[0]).extension(), ".png");
    EXPECT_TRUE(fs::exists(revealed[0]));
    EXPECT_NE(f.paint().findText("; opened in Explorer"), nullptr);
}

// Permission bits do not stop root, under which these tests also run: a
// file stands where the Vantrel folder would be made.
TEST_F(HistoryExport, AFolderThatCannotBeWrittenGivesOneSentenceAndNoFile) {
    // The temporary stream closes at the end of the statement, leaving a regular file under the
    // folder's name.
    std::ofstream(exportFolder()) << "in the way";
    f.paint();
    f.ui.KeyDown(keys::S, true);
    EXPECT_TRUE(fs::is_regular_file(exportFolder()));
    EXPECT_TRUE(requests.empty());
    const DrawCall* line = f.paint().findText("Could not save ");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->slot, PaletteSlot::Critical);
    EXPECT_EQ(line->utf8().back(), '.');
    EXPECT_EQ(f.paint().findText("Open file location"), nullptr);
    EXPECT_EQ(fs::directory_iterator(documents.path())->path().filename(), "Vantrel");
}

// A picture that had to take another name than the numbers' is named too.
TEST_F(HistoryExport, APictureNumberedApartFromItsNumbersIsNamed) {
    // An empty extension leaves the name ending in its dot, so "png" or "csv" can be appended
    // directly; the expected message cuts that dot off before " (2).png".
    const std::string stem = exportFileName(f.wallTicks / kTicksPerMs, "cpu.total", "");
    fs::create_directories(exportFolder());
    std::ofstream(exportFolder() / (stem + "png")) << "an earlier picture";
    f.paint();
    f.ui.KeyDown(keys::S, true);
    const DrawCall* line = f.paint().findText("Saved ");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->utf8(), "Saved " + stem + "csv and " + stem.substr(0, stem.size() - 1) + " (2).png in " +
                                exportFolder().string());
}

// The numbers are a whole file of their own: kept, named and shown even
// when the picture could not be drawn.
TEST_F(HistoryExport, APictureThatCannotBeDrawnKeepsTheNumbersAndSaysSo) {
    f.ui.platform.encodePng = [](const PictureRequest&) { return std::string{}; };
    f.paint();
    f.ui.KeyDown(keys::S, true);
    const std::string csvName = exportFileName(f.wallTicks / kTicksPerMs, "cpu.total", "csv");
    EXPECT_EQ(exported(), std::set<std::string>{csvName});
    const DrawList& frame = f.paint();
    const DrawCall* line = frame.findText("Saved ");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->utf8(), "Saved " + csvName + ", but: The chart could not be drawn as a picture.");
    EXPECT_EQ(line->slot, PaletteSlot::Critical);
    EXPECT_NE(frame.findText("Open file location"), nullptr);
    // With no picture to show, the location to open falls back to the CSV file.
    EXPECT_EQ(fs::path(f.ui.state.exported.revealPath).filename(), csvName);
}

TEST_F(HistoryExport, ASubViewWithoutSeriesHasNothingToExport) {
    // The fixture records only cpu.total, so this view has no series. Unlike Ctrl+S on another
    // page, the attempt is answered with a message.
    f.ui.state.navigation.perfView = PerfView::Npu;
    f.paint();
    f.ui.KeyDown(keys::S, true);
    EXPECT_EQ(f.ui.state.exported.message, u"The NPU history has nothing to export yet.");
    EXPECT_TRUE(exported().empty());
}

TEST_F(HistoryExport, CtrlSOnAnotherPageDoesNothing) {
    f.ui.state.navigation.page = Page::Processes;
    f.paint();
    f.ui.KeyDown(keys::S, true);
    EXPECT_TRUE(f.ui.state.exported.message.empty());
    EXPECT_TRUE(exported().empty());
}

}  // namespace
}  // namespace vtl
