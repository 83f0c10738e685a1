/*
 * Turns an insight into paragraphs, wraps them to the card's width, and either draws the lines or
 * counts them. Drawing and measuring both go through paragraphsOf and linesOf, so a full card
 * takes the height measured for it, except where evidence is left out at the limit. A change to
 * the wording or wrapping therefore belongs in those two functions.
 */
#include "ui/pages/insights/InsightCard.h"

#include <string>
#include <vector>

#include "ui/pages/TextColumns.h"
#include "ui/text/TextUtf16.h"

namespace vtl {

namespace {

PaletteSlot severitySlot(InsightSeverity severity) {
    switch (severity) {
    case InsightSeverity::Critical: return PaletteSlot::Critical;
    case InsightSeverity::Warning: return PaletteSlot::Warning;
    default: return PaletteSlot::Accent;
    }
}

bool isCorrelation(const Insight& insight) { return insight.confidence < 1; }

struct CardLine {
    std::u16string text;
    TextStyle style;
    PaletteSlot slot;
};

// One paragraph of a card: a text that starts with `lead` and hangs under it
// when it wraps to the card's width.
struct Paragraph {
    std::u16string lead;
    std::u16string text;
    TextStyle style;
    PaletteSlot slot;
    // Marks a paragraph that DrawInsightCard may leave out for lack of room.
    bool evidence = false;
};

std::vector<Paragraph> paragraphsOf(const Insight& insight, bool full) {
    std::string badge = "[";
    badge += severityName(insight.severity);
    badge += "] ";
    std::vector<Paragraph> paragraphs = {
        {shownUtf16(badge), shownUtf16(insight.title), TextStyle::Body, severitySlot(insight.severity)},
        {u"    ", shownUtf16(insight.summary), TextStyle::Body, PaletteSlot::TextDim},
    };
    if (!full) return paragraphs;
    for (const std::string& evidence : insight.evidence) {
        paragraphs.push_back({u"      - ", shownUtf16(evidence), TextStyle::Body, PaletteSlot::TextDim, true});
    }
    if (isCorrelation(insight)) {
        // The cast drops the fraction, so a confidence of 0.996 reads 99%, not a full 100%.
        const int percent = static_cast<int>(insight.confidence * 100);
        paragraphs.push_back({u"      ", u"correlation (confidence " + asciiToUtf16(std::to_string(percent)) + u"%)",
                              TextStyle::Small, PaletteSlot::TextDim});
    }
    if (!insight.suggestion.empty()) {
        paragraphs.push_back({u"      [suggested] ", shownUtf16(insight.suggestion), TextStyle::Body, PaletteSlot::Accent});
    }
    return paragraphs;
}

std::vector<CardLine> linesOf(const Paragraph& paragraph, float width) {
    // The lead is wrapped together with the text, so it uses up room on the first line, and later
    // lines get as many spaces instead. In Body style a width of 480 holds 61 columns; under the 8
    // characters of an evidence lead, 53 are left for text.
    const std::u16string hang(paragraph.lead.size(), u' ');
    std::vector<CardLine> lines;
    for (std::u16string& text :
         wrapToColumns(paragraph.lead + paragraph.text, columnsIn(width, paragraph.style), hang)) {
        lines.push_back({std::move(text), paragraph.style, paragraph.slot});
    }
    return lines;
}

}  // namespace

int DrawInsightCard(IDrawSurface& surface, const Insight& insight, const RectF& rect, float top, float limit,
                    bool full) {
    float y = top;
    for (const Paragraph& paragraph : paragraphsOf(insight, full)) {
        // Skips instead of stopping, because the correlation and suggestion after the evidence are
        // drawn even below the limit. Evidence that starts at or above the limit is drawn to its
        // last line.
        if (paragraph.evidence && y > limit) continue;
        for (const CardLine& line : linesOf(paragraph, rect.width())) {
            surface.drawText(line.text, {rect.left, y, rect.right, y + kInsightLineHeight}, line.style, line.slot);
            y += kInsightLineHeight;
        }
    }
    return static_cast<int>(y);
}

// The width must be that of the rectangle later given to DrawInsightCard, or the text wraps
// differently and the height is wrong.
float insightCardHeight(const Insight& insight, float width) {
    std::size_t lines = 0;
    for (const Paragraph& paragraph : paragraphsOf(insight, true)) lines += linesOf(paragraph, width).size();
    return static_cast<float>(lines) * kInsightLineHeight;
}

}  // namespace vtl
