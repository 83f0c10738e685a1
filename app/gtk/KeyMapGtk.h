#pragma once

namespace vtl::gtk {

// The virtual-key number the UI's key operations take for a GDK key value,
// or 0 for a key the window does not react to. Letters map to their
// upper-case key whatever the Shift or Caps Lock state, as on Windows.
unsigned virtualKeyFor(unsigned gdkKeyValue);

}  // namespace vtl::gtk
