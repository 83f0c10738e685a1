/*
 * Exercises the search page from typed characters to the drawn and clickable results. Typing
 * changes only the query; the search itself runs while the next frame is built, and only if the
 * text or the snapshot number differs from the last run. Tests therefore type, paint, and then
 * read the results, the regions or the draw calls. The cases cover layout, ranking, non-ASCII
 * matching, emptying the box, and scrolling a result list that is capped at 50.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/UiFixture.h"
#include "ui/frame/KeyCodes.h"

namespace vtl {
namespace {

using testing::UiFixture;

ProcessInfo process(std::uint32_t pid, std::string name) {
    ProcessInfo info;
    info.pid = pid;
    info.name = std::move(name);
    return info;
}

// Two entries begin with spool, a process and a service, so one query yields both kinds of hit.
// One name holds a two-byte UTF-8 character for the non-ASCII queries.
std::shared_ptr<SystemSnapshot> machine(std::uint64_t sequence) {
    auto snapshot = std::make_shared<SystemSnapshot>(*testing::snapshotNumbered(sequence));
    snapshot->processes = {process(100, "spoolsv.exe"), process(200, "caf\xC3\xA9.exe"), process(300, "notepad.exe")};
    ServiceInfo spooler;
    spooler.name = "Spooler";
    spooler.displayName = "Print Spooler";
    spooler.state = "Running";
    snapshot->services = {spooler};
    return snapshot;
}

// The Search page of a window whose result view runs from 50 to height - 32.
struct SearchFixture : UiFixture {
    // The width is fixed at 1180, which the expected rectangles rely on; only the height varies,
    // to make the result view shorter.
    explicit SearchFixture(float height = 760) : UiFixture(1180, height) {
        snapshot = machine(1);
        ui.state.navigation.page = Page::Search;
    }
    // Sends one UTF-16 unit at a time, as keyboard input would, and paints nothing, so the results
    // stay as they were until the next frame.
    void type(std::u16string_view text) {
        for (char16_t ch : text) ui.CharTyped(ch);
    }
    // Reads the stored results and not the drawn rows, so hits scrolled out of view are included.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const SearchHit& hit : ui.state.search.searchResults) out.push_back(hit.title);
        return out;
    }
};

TEST(SearchPage, BoxHintAndRows) {
    SearchFixture f;
    f.type(u"spool");
    const DrawList& frame = f.paint();
    // The bar after the text is the cursor.
    const DrawCall* box = frame.findText(" search: spool|");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->rect, (RectF{186, 14, 1170, 40}));
    const DrawCall* hint = frame.findText("type to search processes/services/startup/devices");
    ASSERT_NE(hint, nullptr);
    // 49 characters of the widest face (7.2 each) end 8 inside the box (right 1170).
    EXPECT_FLOAT_EQ(hint->rect.left, 1162 - 49 * 7.2f);
    EXPECT_EQ(hint->rect, (RectF{hint->rect.left, 16, 1162, 36}));
    EXPECT_EQ(hint->style, TextStyle::Small);

    // The service matches by prefix (rank 1) like the process; titles break the tie.
    const DrawCall* service = frame.findText("Spooler");
    ASSERT_NE(service, nullptr);
    // Titles take the part up to 480 and subtitles the rest, in rows 20 high that start at 50.
    EXPECT_EQ(service->rect, (RectF{184, 50, 480, 70}));
    const DrawCall* subtitle = frame.findText("service - Running");
    EXPECT_EQ(subtitle->rect, (RectF{480, 50, 1170, 70}));
    EXPECT_EQ(subtitle->slot, PaletteSlot::TextDim);
    EXPECT_EQ(frame.findText("spoolsv.exe")->rect.top, 70);
    const auto& regions = f.ui.state.search.searchRegions;
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].hit.kind, SearchHitKind::ServiceHit);
    // A service is identified by its name, a process by its pid written as text, as the next hit
    // shows.
    EXPECT_EQ(regions[0].hit.key, "Spooler");
    EXPECT_EQ(regions[1].hit.key, "100");
    EXPECT_EQ(regions[1].rect, (RectF{180, 70, 1170, 90}));

    // Lands in the first row, 50..70, so the Spooler service opens on its own page.
    f.ui.Click(600, 60);
    EXPECT_EQ(f.ui.state.navigation.page, Page::Services);
    EXPECT_EQ(f.ui.state.detail.detailKind, DetailKind::Service);
    EXPECT_EQ(f.ui.state.detail.detailService, "Spooler");
}

TEST(SearchPage, EmptyBoxAndNoMatchesTexts) {
    struct Case {
        std::u16string text;
        const char* shown;
    } cases[] = {{u"", "start typing to search the machine"}, {u"zzz", "no matches"}};
    for (const Case& c : cases) {
        // A new window for each case, so no query or result carries over. Typing the empty text
        // sends no characters at all.
        SearchFixture f;
        f.type(c.text);
        const DrawList& frame = f.paint();
        const DrawCall* line = frame.findText(c.shown);
        ASSERT_NE(line, nullptr) << c.shown;
        EXPECT_EQ(line->rect, (RectF{180, 50, 1170, 70}));
        EXPECT_EQ(line->slot, PaletteSlot::TextDim);
        EXPECT_TRUE(f.ui.state.search.searchRegions.empty());
        EXPECT_EQ(f.ui.state.scroll.maxScroll, 0);
    }
}

TEST(SearchPage, RunsForANewTextOrANewSnapshotOnly) {
    SearchFixture f;
    f.type(u"spool");
    f.paint();
    ASSERT_EQ(f.titles(), (std::vector<std::string>{"Spooler", "spoolsv.exe"}));

    f.ui.KeyDown(keys::Backspace, false);
    f.type(u"l.");  // "spool."
    f.paint();
    EXPECT_TRUE(f.titles().empty()) << "a new text runs at once: \"spool.\" matches nothing";

    // A frame built for anything else (here the pointer moving) shows the
    // last run without scanning the snapshot again.
    SearchHit marker;
    // This title matches nothing in the snapshot, so it can survive the next frame only if the
    // search is not run again.
    marker.title = "kept from the last run";
    f.ui.state.search.searchResults = {marker};
    f.ui.PointerMove(600, 300);
    f.ui.Update();
    EXPECT_EQ(f.titles(), (std::vector<std::string>{"kept from the last run"}));

    // The text is set directly and the snapshot changes with it, so the planted result must give
    // way. The stored number, checked below, shows that the search ran on snapshot 2.
    f.ui.state.search.searchText = u"note";
    f.snapshot = machine(2);  // a new snapshot runs the search too
    f.paint();
    EXPECT_EQ(f.titles(), (std::vector<std::string>{"notepad.exe"}));
    EXPECT_EQ(f.ui.state.search.lastSearchSequence, 2u);
}

TEST(SearchPage, NonAsciiQueryFindsTheUtf8Name) {
    // The accented letter in the name is stored as the bytes C3 A9. U+00E9 encodes to the same two
    // bytes and matches, while U+00A9 encodes to C2 A9 and does not.
    struct Case {
        std::u16string typed;
        std::vector<std::string> titles;
    } cases[] = {
        {u"caf\u00E9", {"caf\xC3\xA9.exe"}},
        {u"CAF\u00E9", {"caf\xC3\xA9.exe"}},  // ASCII letters fold
        {u"caf\u00C9", {}},                  // others match only themselves
        {u"\u00E9.exe", {"caf\xC3\xA9.exe"}},
        // The low byte of U+00A9 is the second byte of the name's U+00E9;
        // the character itself is not in the name.
        {u"\u00A9", {}},
    };
    for (const Case& c : cases) {
        SearchFixture f;
        f.type(c.typed);
        f.paint();
        EXPECT_EQ(f.titles(), c.titles);
    }
}

TEST(SearchPage, AnEmptiedBoxDrawsOnlyTheHint) {
    SearchFixture f;
    f.type(u"sp");
    f.paint();
    // Makes sure there were results to clear; without them the checks after the backspaces would
    // prove nothing.
    ASSERT_FALSE(f.ui.state.search.searchResults.empty());
    f.ui.KeyDown(keys::Backspace, false);
    f.ui.KeyDown(keys::Backspace, false);
    const DrawList& frame = f.paint();
    EXPECT_TRUE(f.ui.state.search.searchResults.empty());
    EXPECT_NE(frame.findText("start typing to search the machine"), nullptr);
    EXPECT_EQ(frame.findText("Spooler"), nullptr);
    EXPECT_EQ(frame.findText("spoolsv.exe"), nullptr);
    EXPECT_TRUE(f.ui.state.search.searchRegions.empty());
    // The same point opened the Spooler service in the first test. With the box empty no region is
    // left there, so page and panel stay as they are.
    f.ui.Click(600, 60);
    EXPECT_EQ(f.ui.state.navigation.page, Page::Search);
    EXPECT_EQ(f.ui.state.detail.detailKind, DetailKind::None);
}

TEST(SearchPage, FiftyRowsScrollWithinTheirHeight) {
    auto crowded = std::make_shared<SystemSnapshot>(*testing::snapshotNumbered(1));
    // 60 matching processes, ten more than the page lists, so the limit on results takes effect.
    for (std::uint32_t i = 0; i < 60; ++i) {
        crowded->processes.push_back(process(1000 + i, "worker" + std::to_string(i)));
    }
    SearchFixture f(382);  // view 50..350: 300 high
    // Replaces the fixture's own snapshot before anything has been painted, so no search has run
    // on the other one.
    f.snapshot = crowded;
    f.type(u"worker");
    f.paint();
    EXPECT_EQ(f.ui.state.search.searchResults.size(), 50u);
    // 50 rows of 20 make 1000, less the 300 visible.
    EXPECT_EQ(f.ui.state.scroll.maxScroll, 700);
    // Rows 0..15 overlap the view; row 15 only touches its bottom edge.
    EXPECT_EQ(f.ui.state.search.searchRegions.size(), 15u);

    for (int notch = 0; notch < 5; ++notch) f.ui.Wheel(-120);
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, 300);
    // 20 more notches of 60 would lead to 1500, so the offset has to stop at 700.
    for (int notch = 0; notch < 20; ++notch) f.ui.Wheel(-120);
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, 700);
    const DrawList& frame = f.paint();
    // By title bytes the 50 best end with worker5, worker50 .. worker53.
    const DrawCall* lastRow = frame.findText("worker53");
    ASSERT_NE(lastRow, nullptr);
    // The last row ends at 50 + 1000 - 700 = 350, flush with the bottom of the view.
    EXPECT_EQ(lastRow->rect.bottom, 350);
    EXPECT_EQ(f.ui.state.search.searchRegions.back().rect, (RectF{180, 330, 1170, 350}));

    f.ui.state.scroll.scrollOffset = 10;
    f.paint();
    // The first row is half above the view: only its visible part answers.
    EXPECT_EQ(f.ui.state.search.searchRegions.front().rect, (RectF{180, 50, 1170, 60}));
}

}  // namespace
}  // namespace vtl
