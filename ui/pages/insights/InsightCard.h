#pragma once

#include "analysis/Insight.h"
#include "ui/draw/DrawSurface.h"

namespace vtl {

// Height of one line of an insight card.
inline constexpr float kInsightLineHeight = 20;

// One insight as lines of 20 starting at `top`, between the rectangle's left
// and right edges: the severity badge with the title, the summary and, when
// `full`, the evidence lines (none starts below `limit`), the correlation
// line of a finding below full confidence and the labelled suggestion. A
// text longer than the rectangle is wide goes on under its first line's
// text. Returns the y below the last line drawn.
int DrawInsightCard(IDrawSurface& surface, const Insight& insight, const RectF& rect, float top, float limit,
                    bool full);

// What a full card `width` wide needs, whether or not all its evidence fits:
// the Insights page lays its list out with it.
float insightCardHeight(const Insight& insight, float width);

}  // namespace vtl
