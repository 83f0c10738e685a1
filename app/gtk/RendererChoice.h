#pragma once

#include <glib.h>

namespace vtl::gtk {

// Picks GTK's Cairo renderer for this process unless the user picked a
// renderer (GSK_RENDERER). The window's pixels are all made by Cairo on the
// processor; the Cairo renderer copies just the tiles that changed to the
// window, where GTK's GL renderer uploads them as textures and, wherever GL
// cannot report which pixels a frame may keep (software GL on virtual and
// remote displays), redraws the whole window at every frame: about ten
// times the cost measured there. Call first thing in main, before any other
// thread exists.
void preferCairoRenderer();

// This process's environment without the renderer picked above, for the
// programs it starts: they keep GTK's own choice. Free with g_strfreev.
gchar** environmentForChildren();

}  // namespace vtl::gtk
