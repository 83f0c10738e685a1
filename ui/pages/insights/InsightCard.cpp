#include "ui/pages/insights/InsightCard.h"

#include <string>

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

// Draws one line at y and moves y below it.
struct CardLines {
    IDrawSurface& surface;
    float left;
    float right;
    float y;

    void draw(std::u16string_view text, TextStyle style, PaletteSlot slot) {
        surface.drawText(text, {left, y, right, y + kInsightLineHeight}, style, slot);
        y += kInsightLineHeight;
    }
};

}  // namespace

int DrawInsightCard(IDrawSurface& surface, const Insight& insight, const RectF& rect, float top, float limit,
                    bool full) {
    CardLines lines{surface, rect.left, rect.right, top};
    std::string badge = "[";
    badge += severityName(insight.severity);
    badge += "] ";
    lines.draw(shownUtf16(badge + insight.title), TextStyle::Body, severitySlot(insight.severity));
    lines.draw(u"    " + shownUtf16(insight.summary), TextStyle::Body, PaletteSlot::TextDim);
    if (full) {
        for (const std::string& evidence : insight.evidence) {
            if (lines.y > limit) break;
            lines.draw(u"      - " + shownUtf16(evidence), TextStyle::Body, PaletteSlot::TextDim);
        }
        if (isCorrelation(insight)) {
            int percent = static_cast<int>(insight.confidence * 100);
            lines.draw(u"      correlation (confidence " + asciiToUtf16(std::to_string(percent)) + u"%)",
                       TextStyle::Small, PaletteSlot::TextDim);
        }
        if (!insight.suggestion.empty()) {
            lines.draw(u"      [suggested] " + shownUtf16(insight.suggestion), TextStyle::Body, PaletteSlot::Accent);
        }
    }
    return static_cast<int>(lines.y);
}

float insightCardHeight(const Insight& insight) {
    float lines = 2 + static_cast<float>(insight.evidence.size());
    if (isCorrelation(insight)) lines += 1;
    if (!insight.suggestion.empty()) lines += 1;
    return lines * kInsightLineHeight;
}

}  // namespace vtl
