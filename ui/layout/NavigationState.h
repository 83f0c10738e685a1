#pragma once

#include "ui/layout/Pages.h"

namespace vtl {

// Where the user is: the page shown and the Performance sub-view chosen.
struct NavigationState {
    Page page = Page::Summary;
    PerfView perfView = PerfView::Cpu;
    // Set by the 9 key, which opens Search and also types a '9' that must not
    // land in its box.
    bool swallowNextChar = false;
};

// Where the pointer was last seen over the window.
struct PointerState {
    bool pointerKnown = false;
    float pointerX = 0;
    float pointerY = 0;
};

}  // namespace vtl
