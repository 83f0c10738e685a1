#pragma once

#include <string>

#include "ui/draw/DrawSurface.h"

namespace vtl {

// What the last export did: where its files went, or why it failed. Shown
// above the history panel until the next export.
struct ExportState {
    std::u16string message;  // one sentence; empty before the first export
    bool failed = false;
    // A file the export wrote (UTF-8), which "Open file location" shows.
    std::string revealPath;
};

// The line in `line` (nothing before the first export), with an "Open file
// location" button when a file was written. Returns that button's
// rectangle, all zero when it is not offered.
RectF DrawExportLine(IDrawSurface& surface, const RectF& line, const ExportState& exported);

// Where the line goes on the Performance page: just above the history panel.
RectF exportLineAbove(const RectF& panel);

}  // namespace vtl
