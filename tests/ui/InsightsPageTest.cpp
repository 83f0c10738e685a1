/*
 * Checks how insight cards are laid out, first drawn alone into a recorder and then as the
 * scrolling Insights page of a whole window. The card tests pin text, wrapping, colours and the
 * bottom that DrawInsightCard returns. The page tests merge insights into the fixture, paint, and
 * read both the draw calls and the UI state that painting leaves: the scroll range and the link
 * regions. Positions follow from a few numbers: lines are 20 high, cards are 8 apart, the view
 * starts at 10 and the first card at 36.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/UiFixture.h"
#include "ui/pages/TextColumns.h"
#include "ui/pages/insights/InsightCard.h"

namespace vtl {
namespace {

using testing::UiFixture;

constexpr std::int64_t evaluationTicks = 17'000'000'000'000'000;

// Has no suggestion and a confidence below 1, so its full card is six lines: title, summary, three
// of evidence and the correlation line.
Insight launchInsight() {
    Insight insight = makeInsight("process.launch:4242:build.exe", "process", InsightSeverity::Info, 0.7,
                                  "High CPU coincides with a recently started process",
                                  "The process build.exe started within the last two minutes.");
    insight.evidence = {"build.exe first seen 30 s ago", "CPU utilization now: 91.0%",
                        "Top consumer now: build.exe (80.0%)"};
    return insight;
}

// Builds a card of predictable height. Confidence 1.0 gives no correlation line and an empty
// suggestion gives no line either, so the height is 20 x (2 + evidenceLines), plus 20 with a
// suggestion: one evidence line makes 60, two and a suggestion make 100.
Insight withLines(std::string id, std::string category, InsightSeverity severity, std::size_t evidenceLines,
                  std::string suggestion) {
    // id is copied here and not moved: the title and summary are built from it in the same call,
    // and the order in which arguments are evaluated is not fixed.
    Insight insight = makeInsight(id, std::move(category), severity, 1.0, "title of " + id, "summary of " + id);
    for (std::size_t i = 0; i < evidenceLines; ++i) insight.evidence.push_back("evidence " + std::to_string(i));
    insight.suggestion = std::move(suggestion);
    return insight;
}

// The Insights page of a window whose content area ends at `height` - 26.
struct InsightsFixture : UiFixture {
    // The view that clips the cards ends at height - 32: 728 by default, 100 for a height of 132
    // and 200 for 232.
    explicit InsightsFixture(float height = 760) : UiFixture(1180, height) {
        snapshot = testing::snapshotNumbered(1);
        ui.state.navigation.page = Page::Insights;
    }
    void activate(std::vector<Insight> list) { insights.merge(std::move(list), evaluationTicks); }
};

// The returned bottom is where the next line would start. From 100, six lines of 20 end at 220;
// the compact form keeps title and summary and ends at 140.
TEST(InsightCard, LinesOfTheFullAndTheCompactForm) {
    struct Case {
        const char* name;
        bool full;
        std::vector<std::pair<std::string, float>> lines;  // text and top
        int bottom;
    } cases[] = {
        {"full", true,
         {{"[Info] High CPU coincides with a recently started process", 100},
          {"    The process build.exe started within the last two minutes.", 120},
          {"      - build.exe first seen 30 s ago", 140},
          {"      - CPU utilization now: 91.0%", 160},
          {"      - Top consumer now: build.exe (80.0%)", 180},
          {"      correlation (confidence 70%)", 200}},
         220},
        {"compact", false,
         {{"[Info] High CPU coincides with a recently started process", 100},
          {"    The process build.exe started within the last two minutes.", 120}},
         140},
    };
    for (const Case& c : cases) {
        DrawList recorder;
        int bottom = DrawInsightCard(recorder, launchInsight(), {20, 100, 540, 400}, 100, 400, c.full);
        EXPECT_EQ(bottom, c.bottom) << c.name;
        // Stops before the loop indexes calls that were not drawn.
        ASSERT_EQ(recorder.calls().size(), c.lines.size()) << c.name;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const DrawCall& call = recorder.calls()[i];
            EXPECT_EQ(call.utf8(), c.lines[i].first) << c.name;
            EXPECT_EQ(call.rect, (RectF{20, c.lines[i].second, 540, c.lines[i].second + 20})) << c.name;
        }
    }
}

// Every text of a frame right of `left` fits its rectangle at the widest
// face's advance.
void expectEveryTextInside(const DrawList& frame, const char* name, float left = 0) {
    for (const DrawCall* text : frame.ofKind(DrawCall::Kind::Text)) {
        // A caller passing 180 leaves out the texts that start left of the page's list; the
        // default of 0 keeps those that start at 0 or beyond.
        if (text->rect.left < left) continue;
        EXPECT_LE(textWidthDips(text->text.size(), text->style), text->rect.width()) << name << ": " << text->utf8();
    }
}

// Each kind of line has its own hanging indent, the width of its prefix: 7 for "[Info] ", 4 for
// the summary, 8 for "- " evidence and 18 for "[suggested] ". The title breaks after 49 characters
// because " process" would make it 57, over the 50 that fit.
TEST(InsightCard, LongTextsGoOnUnderTheirFirstLine) {
    Insight insight = launchInsight();
    insight.summary = "The process build.exe started within the last two minutes and CPU is at 91.0%.";
    insight.evidence = {"Top consumer now: build.exe (80.0%), then link.exe (5.0%)"};
    insight.suggestion = "Correlate with the timeline before drawing conclusions.";
    DrawList recorder;
    // 391 wide: 50 characters of the body face.
    const int bottom = DrawInsightCard(recorder, insight, {20, 0, 411, 400}, 0, 400, true);
    const std::vector<std::string> expected = {
        "[Info] High CPU coincides with a recently started",
        "       process",
        "    The process build.exe started within the last",
        "    two minutes and CPU is at 91.0%.",
        "      - Top consumer now: build.exe (80.0%), then",
        "        link.exe (5.0%)",
        "      correlation (confidence 70%)",
        "      [suggested] Correlate with the timeline",
        "                  before drawing conclusions.",
    };
    EXPECT_EQ(recorder.texts(), expected);
    EXPECT_EQ(bottom, 9 * 20);
    // The card was drawn from 20 to 411, which is 391 wide. Measuring at that width has to give
    // the height that drawing took, or cards placed by it would overlap or drift apart. At 2000
    // nothing wraps, which leaves title, summary, evidence, correlation and suggestion.
    EXPECT_FLOAT_EQ(insightCardHeight(insight, 391), 9 * 20);
    EXPECT_FLOAT_EQ(insightCardHeight(insight, 2000), 5 * 20);
    expectEveryTextInside(recorder, "card");
    // A continuation keeps its paragraph's colour.
    EXPECT_EQ(recorder.calls()[1].slot, PaletteSlot::Accent);
    // Call 8 is the second line of the suggestion.
    EXPECT_EQ(recorder.calls()[8].slot, PaletteSlot::Accent);
}

// A severity outside the known values still draws: its badge is "[?]" and it takes the Info
// colour. The five calls are title, summary, evidence, correlation and suggestion, in that order,
// and a confidence of 0.5 reads as 50%.
TEST(InsightCard, SeverityColoursAndLineStyles) {
    struct Case {
        InsightSeverity severity;
        const char* badge;
        PaletteSlot slot;
    } cases[] = {
        {InsightSeverity::Critical, "[Critical] t", PaletteSlot::Critical},
        {InsightSeverity::Warning, "[Warning] t", PaletteSlot::Warning},
        {InsightSeverity::Info, "[Info] t", PaletteSlot::Accent},
        {static_cast<InsightSeverity>(7), "[?] t", PaletteSlot::Accent},
    };
    for (const Case& c : cases) {
        Insight insight = makeInsight("x", "cpu", c.severity, 0.5, "t", "s");
        insight.evidence = {"e"};
        insight.suggestion = "Look first.";
        DrawList recorder;
        DrawInsightCard(recorder, insight, {0, 0, 300, 300}, 0, 300, true);
        const auto& calls = recorder.calls();
        ASSERT_EQ(calls.size(), 5u);
        EXPECT_EQ(calls[0].utf8(), c.badge);
        EXPECT_EQ(calls[0].slot, c.slot);
        EXPECT_EQ(calls[1].slot, PaletteSlot::TextDim);
        EXPECT_EQ(calls[2].slot, PaletteSlot::TextDim);
        EXPECT_EQ(calls[3].utf8(), "      correlation (confidence 50%)");
        EXPECT_EQ(calls[3].style, TextStyle::Small);
        EXPECT_EQ(calls[4].utf8(), "      [suggested] Look first.");
        EXPECT_EQ(calls[4].slot, PaletteSlot::Accent);
        EXPECT_EQ(calls[4].style, TextStyle::Body);
    }
}

TEST(InsightsPage, CalmWhenNothingIsActive) {
    InsightsFixture f;
    // An offset left over from longer content. The first frame still draws with it, so the header
    // lands at 10 - 50 = -40, and then sets it to 0 because nothing scrolls.
    f.ui.state.scroll.scrollOffset = 50;
    const DrawList& frame = f.paint();
    const DrawCall* header =
        frame.findText("SYSTEM INSIGHTS - deterministic rules with evidence; suggestions are labeled");
    ASSERT_NE(header, nullptr);
    // Drawn with the offset the frame began with, left of the alert level's button.
    EXPECT_EQ(header->rect, (RectF{180, -40, 1170 - kAlertChoiceWidth - 8, -20}));
    const DrawCall* calm = frame.findText("no active insights - the system looks calm");
    ASSERT_NE(calm, nullptr);
    EXPECT_EQ(calm->slot, PaletteSlot::TextDim);
    EXPECT_EQ(f.ui.state.scroll.maxScroll, 0);
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, 0);
    EXPECT_TRUE(f.ui.state.insights.insightRegions.empty());
    // The second frame uses the corrected offset, so the line sits at its resting place, 10 + 26 =
    // 36.
    EXPECT_EQ(f.paint().findText("no active insights")->rect, (RectF{180, 36, 1170, 56}));
}

TEST(InsightsPage, CardsInEngineOrderWithTheirHeightsAndLinks) {
    InsightsFixture f;
    // Given out of order on purpose: the page puts warnings before the info card, and
    // cpu.sustained before disk.busy.
    f.activate({launchInsight(), withLines("disk.busy", "disk", InsightSeverity::Warning, 2, "Sort by disk I/O."),
                withLines("cpu.sustained", "cpu", InsightSeverity::Warning, 1, "")});
    const DrawList& frame = f.paint();
    // Warnings by id, then the launch card of 120: 40 + 20 x 3 + 20.
    const std::vector<std::pair<const char*, float>> titles = {
        {"[Warning] title of cpu.sustained", 36},                              // 60 high
        {"[Warning] title of disk.busy", 36 + 68},                             // 100 high
        {"[Info] High CPU coincides with a recently started process", 36 + 68 + 108},
    };
    for (const auto& [text, top] : titles) {
        const DrawCall* title = frame.findText(text);
        ASSERT_NE(title, nullptr) << text;
        EXPECT_EQ(title->rect.top, top) << text;
    }
    EXPECT_NE(frame.findText("      [suggested] Sort by disk I/O."), nullptr);
    EXPECT_EQ(frame.findText("no active insights"), nullptr);

    const auto& links = f.ui.state.insights.insightRegions;
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].category, "cpu");
    EXPECT_EQ(links[2].category, "process");
    // The link covers the title line alone, and ends 68 before the list's right edge at 1170. Its
    // top is 36 + 68 + 108 = 212.
    EXPECT_EQ(links[2].rect, (RectF{180, 212, 1102, 232}));  // left of the card's Export button
    // Content: 26 + (60 + 8) + (100 + 8) + (120 + 8), all inside a view of 718.
    EXPECT_EQ(f.ui.state.scroll.maxScroll, 0);

    // The disk card's title spans 104..124, so 105 hits it while 125, used below, is already in
    // the summary.
    f.ui.Click(500, 105);  // the disk card's title line
    EXPECT_EQ(f.ui.state.navigation.page, Page::Performance);
    EXPECT_EQ(f.ui.state.navigation.perfView, PerfView::Disk);
    // The link led away from the page, so the test goes back and paints to have its regions laid
    // out again. The click at 125 changes no page, so the one after it needs no such step.
    f.ui.state.navigation.page = Page::Insights;
    f.paint();
    f.ui.Click(500, 125);  // its summary line is no link
    EXPECT_EQ(f.ui.state.navigation.page, Page::Insights);
    f.ui.Click(500, 215);
    EXPECT_EQ(f.ui.state.navigation.page, Page::Processes);
}

TEST(InsightsPage, AWrappedCardPushesTheNextOneDown) {
    InsightsFixture f;
    Insight wide = withLines("a.wide", "cpu", InsightSeverity::Warning, 0, "");
    // The text has no space to break at, so it is cut inside the word. The indent of 4 leaves 122
    // characters a line: 122 + 122 + 56 = 300.
    wide.summary = std::string(300, 'x');  // 990 wide holds 126: three lines
    f.activate({wide, withLines("b.next", "cpu", InsightSeverity::Warning, 0, "")});
    const DrawList& frame = f.paint();
    // Title and three summary lines: 80 high, then the gap of 8.
    EXPECT_EQ(frame.findText("[Warning] title of b.next")->rect.top, 36 + 80 + 8);
    expectEveryTextInside(frame, "insights page", 180);
}

TEST(InsightsPage, EvidenceStopsAtTheViewBottomButTheTailLinesStillDraw) {
    // View 10..100: the card at 36 has room for evidence starting at 76 and 96.
    InsightsFixture f(132);
    Insight insight = withLines("memory.growth", "memory", InsightSeverity::Warning, 5, "Correlate first.");
    // withLines gives 1.0; a lower confidence brings in the correlation line this test looks for.
    insight.confidence = 0.7;
    f.activate({insight});
    const DrawList& frame = f.paint();
    EXPECT_NE(frame.findText("evidence 0"), nullptr);
    // Evidence 1 starts at 96, still above the view's bottom of 100, and evidence 2 would start at
    // 116. The tail lines follow the last evidence drawn, so they take 116 and 136 and not the
    // places below all five.
    EXPECT_EQ(frame.findText("evidence 1")->rect.top, 96);
    EXPECT_EQ(frame.findText("evidence 2"), nullptr);
    EXPECT_EQ(frame.findText("correlation (confidence 70%)")->rect.top, 116);
    EXPECT_EQ(frame.findText("[suggested] Correlate first.")->rect.top, 136);
    const auto& calls = frame.calls();
    // The tail lines lie below 100, so it is this clip that keeps them off the screen.
    auto clip = std::find_if(calls.begin(), calls.end(),
                             [](const DrawCall& c) { return c.kind == DrawCall::Kind::PushClip; });
    ASSERT_NE(clip, calls.end());
    EXPECT_EQ(clip->rect, (RectF{180, 10, 1170, 100}));
    // The whole card counts for scrolling, and the recent alerts below the
    // cards (a gap of 16, the heading and "none raised"): 26 + 20 x 9 + 8 + 56 - 90.
    EXPECT_EQ(f.ui.state.scroll.maxScroll, 180);
}

TEST(InsightsPage, ScrollingSkipsHiddenCardsAndClipsLinks) {
    InsightsFixture f(232);  // view 10..200
    std::vector<Insight> list;
    // One-letter ids make the order on the page the order of the loop.
    for (char id = 'a'; id <= 'f'; ++id) {
        list.push_back(withLines(std::string(1, id), "cpu", InsightSeverity::Info, 1, ""));
    }
    f.activate(list);  // six cards of 60, pitch 68
    f.paint();
    // With the recent alerts below the cards: a gap of 16, two lines.
    EXPECT_EQ(f.ui.state.scroll.maxScroll, 26 + 6 * 68 + 56 - 190);
    f.ui.state.scroll.scrollOffset = 1000;
    f.paint();  // clamps
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, 300);
    f.ui.state.scroll.scrollOffset = 40;
    const DrawList& frame = f.paint();
    // Card a spans -4..56: its title line shows only from the view's top.
    EXPECT_NE(frame.findText("[Info] title of a"), nullptr);
    ASSERT_FALSE(f.ui.state.insights.insightRegions.empty());
    // The title line spans -4..16 and is cut to the view, which leaves 10..16. Without the cut, a
    // click above the list could follow the link.
    EXPECT_EQ(f.ui.state.insights.insightRegions[0].rect, (RectF{180, 10, 1102, 16}));
    // Card d starts at 200, the view's bottom: drawn, but its link has no area there.
    EXPECT_NE(frame.findText("[Info] title of d"), nullptr);
    // With the offset at 40 the cards start at -4, 64, 132, 200 and 268. Card e, at 268, is past
    // the bottom and skipped; a, b and c are the three with links.
    EXPECT_EQ(frame.findText("title of e"), nullptr);
    EXPECT_EQ(f.ui.state.insights.insightRegions.size(), 3u);
}

}  // namespace
}  // namespace vtl
