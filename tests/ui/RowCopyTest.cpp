/*
 * Checks what Ctrl+C puts on the clipboard for a row chosen in the process, service, startup,
 * session and search lists. A test publishes a snapshot, clicks a row region from the painted
 * frame, closes the panel that the click opened, and copies. The clipboard is replaced by a
 * function that records each text. The expected text is a header line and one row, both
 * tab-separated, so raw tabs or line breaks inside a value would add false columns or rows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/UiFixture.h"
#include "ui/frame/KeyCodes.h"
#include "ui/text/TextUtf16.h"

namespace vtl {
namespace {

using testing::UiFixture;
using Kind = DrawCall::Kind;

// A name somebody else chose: a line break, a tab, an escape sequence and a
// right-to-left override, none of which may reach the clipboard raw.
constexpr const char* kHostile = "evil\nrow\tcol\x1b[2J\xE2\x80\xAE" "exe.txt";
// Each control or direction character becomes a visible backslash escape. In the literal above,
// the split before exe.txt ends the \xAE escape, which would otherwise take the following e as
// another hex digit.
const std::u16string kHostileShown = u"evil\\nrow\\tcol\\x1b[2J\\u202eexe.txt";

// Clicks the row of each list, leaves the panel it opens and presses Ctrl+C:
// the text each copy reached the clipboard with.
struct RowCopy : ::testing::Test {
    // Takes the place of the system clipboard, so the tests neither read nor overwrite the real
    // one. Returning true reports the copy as successful.
    RowCopy() {
        f.ui.platform.copyText = [this](const std::u16string& text) {
            copied.push_back(text);
            return true;
        };
    }

    const DrawList& show(Page page, const SystemSnapshot& content) {
        f.ui.state.navigation.page = page;
        auto published = std::make_shared<SystemSnapshot>(content);
        // A new number for each call makes the interface take the content as a new snapshot, even
        // if the test changed only one list or nothing at all.
        published->sequence = ++sequence;
        f.snapshot = published;
        return f.paint();
    }

    // Clicks the centre of `row`, closes whatever panel that opened and
    // draws the page again.
    const DrawList& choose(const RectF& row) {
        f.ui.Click(static_cast<int>((row.left + row.right) / 2), static_cast<int>((row.top + row.bottom) / 2));
        f.ui.KeyDown(keys::Escape, false);
        return f.paint();
    }

    std::u16string copy() {
        // Earlier copies are dropped first, so a key press that copies nothing gives the <nothing>
        // marker and not the text of the previous copy.
        copied.clear();
        f.ui.KeyDown(keys::C, true);
        return copied.empty() ? u"<nothing>" : copied.back();
    }

    static bool highlighted(const DrawList& frame, const RectF& row) {
        for (const DrawCall* fill : frame.ofKind(Kind::FillRect)) {
            // The fill has to cover the full height of the row and start no more than 1 to the
            // right of it. The right edge is not compared.
            if (fill->slot == PaletteSlot::Highlight && fill->rect.top <= row.top && fill->rect.bottom >= row.bottom &&
                fill->rect.left <= row.left + 1) {
                return true;
            }
        }
        return false;
    }

    UiFixture f;
    std::uint64_t sequence = 0;
    std::vector<std::u16string> copied;
};

// Disk rates are left unset and appear as -- in the copied row. The process is marked as running,
// so its name gets no suspended suffix.
ProcessInfo process(std::uint32_t pid, const char* name) {
    ProcessInfo info;
    info.pid = pid;
    info.name = name;
    info.creationTime = 133'000'000'000'000'000;
    info.cpuPercent = MetricValue<double>::of(12.5);
    info.workingSetBytes = MetricValue<std::uint64_t>::of(1048576);
    info.threadCount = MetricValue<std::uint32_t>::of(3);
    info.suspension = MetricValue<ProcessSuspension>::of(ProcessSuspension::Running);
    return info;
}

TEST_F(RowCopy, TheChosenProcessRowUnderEveryColumnsName) {
    SystemSnapshot content;
    content.processes = {process(10, "calm.exe"), process(4242, kHostile)};
    content.processesStatus = MetricStatus::Available;
    show(Page::Processes, content);
    EXPECT_EQ(copy(), u"<nothing>") << "nothing is selected yet";
    // Copied by value, because later frames fill the regions again while the test still needs
    // these rectangles.
    const std::vector<ProcessRowRegion> regions = f.ui.state.processTable.processRegions;
    ASSERT_EQ(regions.size(), 2u);
    // Both processes have the same readings, so the row is looked up by pid and not by an assumed
    // position.
    const ProcessRowRegion& hostile = regions[0].pid == 4242 ? regions[0] : regions[1];
    const DrawList& frame = choose(hostile.rect);
    EXPECT_TRUE(highlighted(frame, hostile.rect));
    // All eight columns are copied although the default window shows six. Values that were not
    // measured read --, and the CPU figure comes without the padding used on screen.
    EXPECT_EQ(copy(), u"Name\tPID\tCPU %\tMemory\tDisk R+W\tThreads\tSockets\tTCP in/out (approx.)\n" +
                          kHostileShown + u"\t4242\t12.5\t1.0 MiB\t--\t3\t--\t-- / --\n");

    // The selection follows the process through another order, and the
    // panel, once open, is what Ctrl+C copies.
    f.ui.KeyDown(keys::T, false);
    show(Page::Processes, content);
    EXPECT_NE(copy().find(kHostileShown + u"\t4242\t"), std::u16string::npos) << "the tree view copies it too";
    f.ui.OpenProcessDetail(10);
    f.paint();
    // rfind with position 0 tests for a prefix: the copied text must begin with the panel's title.
    EXPECT_EQ(copy().rfind(u"PROCESS: calm.exe", 0), 0u);

    // A process that has gone is no row to copy.
    f.ui.KeyDown(keys::Escape, false);
    content.processes = {process(10, "calm.exe")};
    // Selects a pid that is missing from the new snapshot, as if the process had ended after it
    // was chosen.
    f.ui.state.processTable.selectedPid = 4242;
    show(Page::Processes, content);
    EXPECT_EQ(copy(), u"<nothing>");
}

TEST_F(RowCopy, EachListCopiesItsChosenRowDefused) {
    // One snapshot fills three lists, so the loop below only has to switch pages.
    SystemSnapshot content;
    ServiceInfo service;
    service.name = kHostile;
    service.state = "Running";
    service.pid = MetricValue<std::uint32_t>::of(77);
    // The status of a missing service reading is spelled out in the copy as Not supported, where a
    // process row has --.
    service.cpuPercent = MetricValue<double>::missing(MetricStatus::NotSupported);
    service.memoryBytes = MetricValue<std::uint64_t>::missing(MetricStatus::NotSupported);
    content.services = {service};
    content.servicesStatus = MetricStatus::Available;
    StartupItem item;
    item.id = "HKCU\\Run\\x";
    item.name = kHostile;
    // The tab in the command must be escaped as well, or /quiet would land in the Location column.
    item.command = "C:\\x.exe\t/quiet";
    item.location = "HKCU\\Run";
    item.enabled = false;
    content.startupItems = {item};
    content.startupItemsStatus = MetricStatus::Available;
    UserSession session;
    session.sessionId = 2;
    session.user = kHostile;
    session.state = "Active";
    session.isActive = true;
    content.sessions = {session};
    content.sessionsStatus = MetricStatus::Available;

    // The regions are fetched through a function because they exist only once the page has been
    // painted.
    struct Case {
        Page page;
        std::function<std::vector<NamedRowRegion>(const UiState&)> regions;
        std::u16string expected;
    } cases[] = {
        {Page::Services, [](const UiState& s) { return s.lists.serviceRegions; },
         u"Service\tState\tPID\tCPU %\tMemory\n" + kHostileShown + u"\tRunning\t77\tNot supported\tNot supported\n"},
        {Page::Startup, [](const UiState& s) { return s.lists.startupRegions; },
         u"Name\tState\tCommand\tLocation\n" + kHostileShown + u"\toff\tC:\\x.exe\\t/quiet\tHKCU\\Run\n"},
        {Page::Users, [](const UiState& s) { return s.lists.sessionRegions; },
         u"Session\tUser\tState\tActive\n2\t" + kHostileShown + u"\tActive\tyes\n"},
    };
    for (const Case& c : cases) {
        show(c.page, content);
        // A row chosen on the previous page must not count as a selection on this one.
        EXPECT_EQ(copy(), u"<nothing>") << static_cast<int>(c.page);
        const std::vector<NamedRowRegion> regions = c.regions(f.ui.state);
        ASSERT_EQ(regions.size(), 1u) << static_cast<int>(c.page);
        EXPECT_TRUE(highlighted(choose(regions[0].rect), regions[0].rect)) << static_cast<int>(c.page);
        EXPECT_EQ(copy(), c.expected) << static_cast<int>(c.page);
    }
}

TEST_F(RowCopy, TheChosenSearchHitWhileTheResultsHoldIt) {
    SystemSnapshot content;
    content.processes = {process(4242, kHostile)};
    content.processesStatus = MetricStatus::Available;
    show(Page::Search, content);
    for (const char16_t ch : std::u16string(u"evil")) f.ui.CharTyped(ch);
    // The search runs when a frame is built, so the hits can be read only after this paint.
    f.paint();
    const std::vector<SearchHitRegion> hits = f.ui.state.search.searchRegions;
    ASSERT_EQ(hits.size(), 1u);
    // The hit opens the process panel; back on the Search page its row is
    // the selection.
    f.ui.Click(static_cast<int>(hits[0].rect.left + 10), static_cast<int>(hits[0].rect.top + 5));
    EXPECT_EQ(f.ui.state.navigation.page, Page::Processes);
    EXPECT_EQ(f.ui.state.processTable.selectedPid, 4242u);
    f.ui.KeyDown(keys::Escape, false);
    // The page is shown again with a newly numbered snapshot. The hit for pid 4242 is found again
    // in the same place, so the earlier rectangle still fits.
    const DrawList& frame = show(Page::Search, content);
    EXPECT_TRUE(highlighted(frame, hits[0].rect));
    const std::u16string text = copy();
    EXPECT_EQ(text.rfind(u"Name\tDetails\n" + kHostileShown + u"\tprocess - pid 4242", 0), 0u) << toUtf8(text);
    // Starts behind the header's line break, the name and the one tab after it. Another tab from
    // there on would mean a third column.
    EXPECT_EQ(text.find(u'\t', text.find(u'\n') + 1 + kHostileShown.size() + 1), std::u16string::npos)
        << "two columns only";

    f.ui.KeyDown(keys::Backspace, false);
    // With the one above this makes four backspaces, one for each letter of evil.
    for (int i = 0; i < 3; ++i) f.ui.KeyDown(keys::Backspace, false);
    f.paint();
    EXPECT_EQ(copy(), u"<nothing>") << "an erased search shows no hit to copy";
}

}  // namespace
}  // namespace vtl
