#pragma once

#include "ui/draw/DrawSurface.h"
#include "ui/pages/processes/ProcessFilter.h"

namespace vtl {

// The filter field: the typed text (its end when the field is too narrow for
// all of it) with a caret while the field has the keyboard, or the key that
// gives it the keyboard while it is empty and has not.
void DrawProcessFilterField(IDrawSurface& surface, const RectF& field, const ProcessFilterState& filter);

}  // namespace vtl
