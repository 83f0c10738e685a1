/*
 * Checks the filter field of the process list, from typing to the rows drawn. Input reaches the UI
 * as key and character messages, which change the filter state in the process table, and the next
 * paint applies that state to the snapshot's processes. The table of keyboard cases reads the
 * state without painting, while the matching tests set the filter text directly and read the
 * painted rows, so the two halves fail separately. The test that clicks paints first and checks
 * where the layout state puts the field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/UiFixture.h"
#include "ui/frame/KeyCodes.h"
#include "ui/text/TextUtf16.h"

namespace vtl {
namespace {

using testing::UiFixture;
using Kind = DrawCall::Kind;

// The default window: the filter field spans 322..562 x 10..32, the count
// stands right of it, and rows start at y 60 with the name cell at x 186.
constexpr RectF fieldRect{322, 10, 562, 32};
constexpr float nameLeft = 186;
constexpr float firstRowTop = 60;

// A parent of 0 makes the process a root of the tree. Path and user default to empty, so a match
// in such a process can come only from its name or pid.
ProcessInfo process(std::uint32_t pid, const char* name, std::uint32_t parent = 0, const char* path = "",
                    const char* user = "") {
    ProcessInfo info;
    info.pid = pid;
    info.parentPid = parent;
    info.name = name;
    info.imagePath = path;
    info.user = user;
    return info;
}

// One input step: a key (with or without Ctrl) or a typed character.
struct Input {
    // `code` holds a key code for the first two kinds and a UTF-16 unit for Char, so a character
    // outside the basic plane takes two inputs.
    enum class Kind { Key, CtrlKey, Char } kind;
    unsigned code;
};

Input key(unsigned code) { return {Input::Kind::Key, code}; }
Input ctrl(unsigned code) { return {Input::Kind::CtrlKey, code}; }
Input typed(char16_t ch) { return {Input::Kind::Char, ch}; }

// Types as the window procedure would: a character key brings its key-down
// message first, then the character.
std::vector<Input> typing(std::u16string_view text) {
    // Letters use the key code of their capital, so "t1" becomes key T, character t, key 1,
    // character 1. Sending both matters: a key-down that got past the focused field would toggle
    // the tree or switch the page. Capitals and other characters in `text` bring no key-down.
    std::vector<Input> inputs;
    for (char16_t ch : text) {
        if (ch >= u'a' && ch <= u'z') inputs.push_back(key(ch - u'a' + u'A'));
        if (ch >= u'0' && ch <= u'9') inputs.push_back(key(ch));
        inputs.push_back(typed(ch));
    }
    return inputs;
}

// The key that gives the filter field the keyboard.
std::vector<Input> focus() { return {typed(u'/')}; }

// The left side is taken by value and extended, so chained sequences run in the order they are
// written.
std::vector<Input> operator+(std::vector<Input> a, const std::vector<Input>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct ProcessFilter : ::testing::Test {
    ProcessFilter() { f.ui.state.navigation.page = Page::Processes; }

    // Replaces the processes in a copy of a numbered snapshot, so its other fields stay as the
    // helper made them.
    const DrawList& show(std::vector<ProcessInfo> processes) {
        auto snapshot = std::make_shared<SystemSnapshot>(*testing::snapshotNumbered(1));
        snapshot->processes = std::move(processes);
        f.snapshot = snapshot;
        return f.paint();
    }

    // Nothing is painted between inputs, so the state read afterwards is the work of the input
    // handlers alone.
    void apply(const std::vector<Input>& inputs) {
        for (const Input& input : inputs) {
            if (input.kind == Input::Kind::Char) {
                f.ui.CharTyped(static_cast<char16_t>(input.code));
            } else {
                f.ui.KeyDown(input.code, input.kind == Input::Kind::CtrlKey);
            }
        }
    }

    const ProcessFilterState& filter() const { return f.ui.state.processTable.filter; }

    // The name cells of the rows drawn, in order, each with its colour slot.
    static std::vector<std::pair<std::string, PaletteSlot>> nameCells(const DrawList& frame) {
        // The top bound leaves out texts above the rows that share the left edge. Tree indentation
        // is part of the text, as in "  session".
        std::vector<std::pair<std::string, PaletteSlot>> names;
        for (const DrawCall* text : frame.ofKind(Kind::Text)) {
            if (text->rect.left == nameLeft && text->rect.top >= firstRowTop) names.emplace_back(text->utf8(), text->slot);
        }
        return names;
    }

    static std::vector<std::string> names(const DrawList& frame) {
        std::vector<std::string> plain;
        for (const auto& [name, slot] : nameCells(frame)) plain.push_back(name);
        return plain;
    }

    UiFixture f;
};

TEST_F(ProcessFilter, KeysTypeIntoTheFieldWhileItHasTheKeyboard) {
    // With the field focused, T and digits become text; after Enter they act again, so t turns on
    // the tree and 4 opens Services while "svc" stays. In the surrogate case one Backspace has to
    // remove both D83D and DE00, or half a pair would be left. Character 8 has to be dropped
    // because Windows sends it along with the Backspace key.
    struct Case {
        const char* name;
        std::vector<Input> inputs;
        std::u16string text;
        bool focused;
        Page page;
        bool treeView;
    } cases[] = {
        {"/ gives the field the keyboard and types nothing", {typed(u'/')}, u"", true, Page::Processes, false},
        {"digits and T type instead of switching", focus() + typing(u"t1x9"), u"t1x9", true, Page::Processes,
         false},
        {"a second / is typed", {typed(u'/'), typed(u'/')}, u"/", true, Page::Processes, false},
        {"Backspace deletes the last character", focus() + typing(u"ab") + std::vector{key(keys::Backspace)},
         u"a", true, Page::Processes, false},
        {"Backspace deletes a whole surrogate pair",
         {typed(u'/'), typed(u'a'), typed(0xD83D), typed(0xDE00), key(keys::Backspace)}, u"a", true,
         Page::Processes, false},
        {"Escape clears the field and gives the keyboard back",
         focus() + typing(u"svc") + std::vector{key(keys::Escape)}, u"", false, Page::Processes, false},
        {"Enter gives the keyboard back and keeps the filter",
         focus() + typing(u"svc") + std::vector{key(keys::Enter)}, u"svc", false, Page::Processes, false},
        {"after Enter T and digits act again",
         focus() + typing(u"svc") + std::vector{key(keys::Enter)} + typing(u"t") + typing(u"4"), u"svc",
         false, Page::Services, true},
        {"without the keyboard letters type nothing", typing(u"ab"), u"", false, Page::Processes, false},
        {"control characters and DEL are dropped", {typed(u'/'), typed(8), typed(127), typed(u'z')}, u"z", true,
         Page::Processes, false},
        {"Unicode letters are kept", {typed(u'/'), typed(u'\u00E9'), typed(u'\u65E5')}, u"\u00E9\u65E5", true,
         Page::Processes, false},
        {"Ctrl+1 still switches pages and takes the keyboard along",
         {typed(u'/'), typed(u'a'), ctrl('1'), typed(u'b')}, u"a", false, Page::Summary, false},
        {"Ctrl+F opens Search, where typing goes to its box", {typed(u'/'), typed(u'a'), ctrl(keys::F), typed(u'b')},
         u"a", false, Page::Search, false},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so focus, text and tree view are reset first. The page is
        // set after that, because the reset overwrites the constructor's choice.
        f.ui.state = {};
        f.ui.state.navigation.page = Page::Processes;
        apply(c.inputs);
        EXPECT_EQ(filter().text, c.text) << c.name;
        EXPECT_EQ(filter().focused, c.focused) << c.name;
        EXPECT_EQ(f.ui.state.navigation.page, c.page) << c.name;
        EXPECT_EQ(f.ui.state.processTable.treeView, c.treeView) << c.name;
    }
}

TEST_F(ProcessFilter, SlashOnAnotherPageOrUnderAPanelDoesNotFocusTheField) {
    f.ui.state.navigation.page = Page::Services;
    f.ui.CharTyped(u'/');
    EXPECT_FALSE(filter().focused);
    f.ui.state.navigation.page = Page::Processes;
    // The page is the right one this time, so the open detail panel alone has to keep the slash
    // from the field.
    f.ui.OpenProcessDetail(4);
    f.ui.CharTyped(u'/');
    EXPECT_FALSE(filter().focused);
}

TEST_F(ProcessFilter, AClickOnTheFieldFocusesItAndAnyOtherClickTakesTheKeyboardBack) {
    const std::vector<ProcessInfo> processes = {process(4, "System")};
    show(processes);
    // The point 400, 20 clicked below lies inside this rectangle, so checking the layout first
    // tells a moved field apart from a click that fails.
    EXPECT_EQ(f.ui.state.layout.processFilterField, fieldRect);
    f.ui.Click(400, 20);
    EXPECT_TRUE(filter().focused);
    apply(typing(u"sys"));
    // The view toggle still switches the view, and typing stops.
    f.ui.Click(200, 20);
    EXPECT_FALSE(filter().focused);
    EXPECT_TRUE(f.ui.state.processTable.treeView);
    // With the focus gone, the T key-down acts as the shortcut and flips the tree back to the
    // list, and the t that follows is not added to "sys".
    apply(typing(u"t"));
    EXPECT_EQ(filter().text, u"sys");
    EXPECT_FALSE(f.ui.state.processTable.treeView);

    f.ui.Click(400, 20);
    show(processes);
    f.ui.Click(85, 23);  // the Summary tab
    EXPECT_EQ(f.ui.state.navigation.page, Page::Summary);
    EXPECT_FALSE(filter().focused);
}

TEST_F(ProcessFilter, TheFieldShowsThePromptTheTextAndTheCaret) {
    const DrawList& empty = show({});
    const DrawCall* prompt = empty.findText("/ to filter");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->slot, PaletteSlot::TextDim);
    // The text area is the field less 6 on the left and 4 on the right, which leaves the 230
    // pixels that the last check counts with.
    EXPECT_EQ(prompt->rect, (RectF{328, 12, 558, 32}));

    apply(focus() + typing(u"caf") + std::vector{typed(u'\u00E9')});
    const DrawList& focused = show({});
    // The caret is drawn as a bar at the end of the text, so it can be looked up as part of the
    // string.
    const DrawCall* text = focused.findText("caf\xC3\xA9|");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->slot, PaletteSlot::Text);
    EXPECT_EQ(focused.findText("/ to filter"), nullptr);
    const auto outlines = focused.ofKind(Kind::OutlineRect);
    EXPECT_TRUE(std::any_of(outlines.begin(), outlines.end(), [](const DrawCall* outline) {
        return outline->rect == fieldRect && outline->slot == PaletteSlot::Accent;
    }));

    apply({key(keys::Enter)});
    const DrawList& kept = show({});
    // findText accepts a part of a text, so finding the word alone would not rule out a caret; the
    // second lookup does.
    EXPECT_NE(kept.findText("caf\xC3\xA9"), nullptr);
    EXPECT_EQ(kept.findText("caf\xC3\xA9|"), nullptr) << "no caret without the keyboard";

    // A text longer than the field shows its end, where the typing goes on.
    f.ui.state.processTable.filter = {u"C:\\Program Files\\Very Long Vendor Name\\tool.exe", true};
    const DrawList& longText = show({});
    const DrawCall* tail = longText.findText("tool.exe|");
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->text.front(), u'\u2026');
    // The path has 47 characters. Of the 29 drawn, the ellipsis and the caret take two, which
    // leaves its last 27.
    EXPECT_EQ(tail->text.size(), 29u) << "as many characters as fit 230 pixels, the caret included";
}

TEST_F(ProcessFilter, MatchesNamePathUserAndPidIgnoringCase) {
    const std::vector<ProcessInfo> processes = {
        process(4, "System"),
        process(420, "Caf\xC3\xA9.exe", 4, "C:\\Apps\\Caf\xC3\xA9.exe", "DESK\\alice"),
        process(4242, "svchost.exe", 4, "C:\\Windows\\System32\\svchost.exe", "NT AUTHORITY\\SYSTEM"),
        process(77, "\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90.exe", 4, "", "bob"),
        process(5000, "x42.exe", 4, "D:\\Games\\x42.exe", "bob"),
        process(6, "\xC4\xB0zmir.exe"),
    };
    // A filter may hit any of the four fields: "42" finds pids 420 and 4242 and also the name
    // x42.exe, whose pid is 5000, while "system" finds svchost.exe by its path and user. Case
    // folding reaches beyond ASCII, to Cyrillic and the dotted capital I.
    struct Case {
        std::u16string filter;
        std::vector<std::string> names;  // in pid order
    } cases[] = {
        {u"caf\u00E9", {"Caf\xC3\xA9.exe"}},
        {u"CAF\u00C9", {"Caf\xC3\xA9.exe"}},
        {u"cafe", {}},  // an accent is part of the letter
        {u"\u043C\u043E\u0441\u043A\u0432\u0430", {"\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90.exe"}},
        {u"izmir", {"\xC4\xB0zmir.exe"}},
        {u"system32", {"svchost.exe"}},
        {u"system", {"System", "svchost.exe"}},
        {u"ALICE", {"Caf\xC3\xA9.exe"}},
        {u"bob", {"\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90.exe", "x42.exe"}},
        {u"42", {"Caf\xC3\xA9.exe", "svchost.exe", "x42.exe"}},
        {u"4242", {"svchost.exe"}},
        {u"d:\\games", {"x42.exe"}},
        {u".EXE", {"Caf\xC3\xA9.exe", "\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90.exe", "svchost.exe",
                   "x42.exe", "\xC4\xB0zmir.exe"}},
        {u"nothing like it", {}},
    };
    f.ui.state.processTable.sortColumn = 1;  // by pid, ascending
    f.ui.state.processTable.sortAscending = true;
    for (const Case& c : cases) {
        f.ui.state.processTable.filter.text = c.filter;
        const DrawList& frame = show(processes);
        // Names are sorted into pid order here, to match the table's sorting. For ".EXE" the
        // result follows the pids 6, 77, 420, 4242 and 5000.
        std::vector<std::string> expected = c.names;
        std::sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
            const auto pidOf = [&](const std::string& name) {
                // The entry found is dereferenced at once, so an expected name has to be spelled
                // exactly as in `processes`, and names there must be unique.
                return std::find_if(processes.begin(), processes.end(),
                                    [&](const ProcessInfo& p) { return p.name == name; })->pid;
            };
            return pidOf(a) < pidOf(b);
        });
        EXPECT_EQ(names(frame), expected) << toUtf8(c.filter);
        // In list view a drawn row has a clickable region, so processes filtered out must leave
        // none behind.
        EXPECT_EQ(f.ui.state.processTable.processRegions.size(), expected.size()) << toUtf8(c.filter);
        const std::string count = std::to_string(expected.size()) + " of 6";
        const DrawCall* shown = frame.findText(count);
        ASSERT_NE(shown, nullptr) << toUtf8(c.filter);
        // The lookup would also accept a longer text containing the count, so the whole text is
        // compared too. A filter without matches still expects "0 of 6".
        EXPECT_EQ(shown->utf8(), count);
    }
}

TEST_F(ProcessFilter, TheCountStandsRightOfTheFieldOnlyWhileThereIsAFilter) {
    const std::vector<ProcessInfo> processes = {process(1, "a"), process(2, "b"), process(3, "ab")};
    const DrawList& all = show(processes);
    EXPECT_EQ(all.findText(" of "), nullptr);
    // The letter occurs in the names b and ab but not in a; paths and users are empty and pids are
    // digits, so two match.
    f.ui.state.processTable.filter.text = u"b";
    const DrawList& filtered = show(processes);
    const DrawCall* count = filtered.findText(" of ");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->utf8(), "2 of 3");
    // The count starts 12 to the right of the field's edge at 562.
    EXPECT_EQ(count->rect, (RectF{574, 12, 698, 30}));
    EXPECT_EQ(count->slot, PaletteSlot::Text);
}

TEST_F(ProcessFilter, TheTreeKeepsTheAncestorsOfAMatchDimmed) {
    // 1 ─ 2 ─ 3 (match) ─ 4
    //   └ 5 ─ 6
    // 7 (match)
    // 8
    const std::vector<ProcessInfo> processes = {
        process(1, "init"),     process(2, "session", 1), process(3, "editor", 2), process(4, "helper", 3),
        process(5, "daemon", 1), process(6, "worker", 5), process(7, "editor-2"), process(8, "idle"),
    };
    f.ui.state.processTable.treeView = true;
    // The matches are 3 and 7, and 1 and 2 stay as the path down to 3. A match brings its
    // ancestors but not its descendants, so helper is gone, as is the branch of 5 and 6.
    f.ui.state.processTable.filter.text = u"EDITOR";
    const DrawList& frame = show(processes);
    const std::vector<std::pair<std::string, PaletteSlot>> expected = {
        {"init", PaletteSlot::TextDim},
        {"  session", PaletteSlot::TextDim},
        {"    editor", PaletteSlot::Text},
        {"editor-2", PaletteSlot::Text},
    };
    EXPECT_EQ(nameCells(frame), expected);
    // The other cells of an ancestor's row are dimmed too.
    for (const DrawCall* text : frame.ofKind(Kind::Text)) {
        // The first row is init, which is shown just for the match below it.
        if (text->rect.top == firstRowTop && text->rect.left > nameLeft) {
            EXPECT_EQ(text->slot, PaletteSlot::TextDim) << text->utf8();
        }
    }
    // Matches are counted, the ancestors shown for them are not.
    const DrawCall* count = frame.findText(" of ");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->utf8(), "2 of 8");
    EXPECT_TRUE(f.ui.state.processTable.processRegions.empty()) << "tree rows stay for looking only";

    // The same filter in list view shows the matches alone.
    f.ui.state.processTable.treeView = false;
    // Sorting is pinned, so the order of the two names does not depend on the table's default.
    f.ui.state.processTable.sortColumn = 0;
    f.ui.state.processTable.sortAscending = true;
    const DrawList& list = show(processes);
    EXPECT_EQ(names(list), (std::vector<std::string>{"editor", "editor-2"}));
}

TEST_F(ProcessFilter, TypingScrollsBackToTheFirstMatch) {
    std::vector<ProcessInfo> many;
    // A hundred rows are enough to scroll, and since they all share the name "p", typing p hides
    // none of them. The offset can therefore return to 0 only because of the typing, not because
    // the list became shorter.
    for (std::uint32_t pid = 1; pid <= 100; ++pid) many.push_back(process(pid, "p"));
    show(many);
    // One wheel notch on Windows is 120, so this is ten notches down. The check after it makes
    // sure there is an offset to lose.
    f.ui.Wheel(-120 * 10);
    ASSERT_GT(f.ui.state.scroll.scrollOffset, 0);
    apply({typed(u'/'), typed(u'p')});
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, 0);
    f.ui.Wheel(-120 * 10);
    // Emptying the filter changes the text as well, so it has to go back to the top just as typing
    // does.
    apply({key(keys::Backspace)});
    EXPECT_EQ(f.ui.state.scroll.scrollOffset, 0);
}

}  // namespace
}  // namespace vtl
