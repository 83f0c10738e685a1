/*
 * Checks how a width in DIPs turns into whole text columns and how text is cut into lines of that
 * many columns. Both tests walk a table and compare complete results, so a row fails on a lost
 * blank as well as on a wrong break.
 */
#include "ui/pages/TextColumns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/text/TextUtf16.h"

namespace vtl {
namespace {

TEST(TextColumns, WidthsAndColumnsOfEachStyle) {
    struct Case {
        TextStyle style;
        float advance;  // 0.6 em
    } cases[] = {{TextStyle::Body, 7.8f}, {TextStyle::Small, 7.2f}, {TextStyle::Heading, 12.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(textWidthDips(10, c.style), 10 * c.advance);
        // A hundredth of a DIP to either side keeps float rounding out of the check: for Body,
        // 78.01 holds ten columns and 77.99 only nine, since a partial column does not count. In
        // the same way 990 / 7.8 is 126.9 and gives 126.
        EXPECT_EQ(columnsIn(10 * c.advance + 0.01f, c.style), 10u);
        EXPECT_EQ(columnsIn(10 * c.advance - 0.01f, c.style), 9u);
        EXPECT_EQ(columnsIn(0, c.style), 0u);
        EXPECT_EQ(columnsIn(-5, c.style), 0u);
    }
    // A line of the Insights page at 1180 DIPs: 990 wide.
    EXPECT_EQ(columnsIn(990, TextStyle::Body), 126u);
}

// Wrapping has to advance even without room: at 3 columns with a four-blank indent each further
// line still takes one character, as it does at 0 columns.
TEST(TextColumns, WrapsAfterSpacesAndHangsTheRest) {
    struct Case {
        const char* name;
        std::u16string text;
        std::size_t columns;
        std::u16string indent;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"fits", u"short line", 20, u"  ", {u"short line"}},
        {"exactly fits", u"0123456789", 10, u"", {u"0123456789"}},
        {"empty", u"", 10, u"", {u""}},
        {"at the last space", u"alpha beta gamma delta", 12, u"", {u"alpha beta", u"gamma delta"}},
        {"space right after the room", u"alpha beta gamma", 10, u"", {u"alpha beta", u"gamma"}},
        {"hanging indent", u"  - one two three four", 12, u"    ", {u"  - one two", u"    three", u"    four"}},
        {"a word longer than the line", u"abcdefghijkl", 5, u"", {u"abcde", u"fghij", u"kl"}},
        {"indent as wide as the line", u"abc def", 3, u"    ", {u"abc", u"    d", u"    e", u"    f"}},
        {"no columns at all", u"ab", 0, u"", {u"a", u"b"}},
        {"leading blanks are no break", u"    abcdefgh", 6, u"  ", {u"    ab", u"  cdef", u"  gh"}},
        // U+1F600 is two units; the cut never lands between them.
        {"surrogate pair", u"abcd\U0001F600ef", 5, u"", {u"abcd", u"\U0001F600ef"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapToColumns(c.text, c.columns, c.indent), c.lines) << c.name;
    }
}

}  // namespace
}  // namespace vtl
