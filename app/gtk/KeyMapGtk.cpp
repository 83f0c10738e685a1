/*
 * Translates GDK key values in two steps: digits and letters by their offset within a contiguous
 * range, other keys by a linear search of a fixed table.
 */
#include "app/gtk/KeyMapGtk.h"

#include <gdk/gdk.h>

namespace vtl::gtk {

namespace {

struct KeyPair {
    unsigned gdk;
    unsigned virtualKey;
};

// Several keys may share a number: Return and keypad Enter both give 0x0D. No entry may map to 0,
// which means no match.
constexpr KeyPair namedKeys[] = {
    {GDK_KEY_BackSpace, 0x08}, {GDK_KEY_Tab, 0x09},       {GDK_KEY_Return, 0x0D},    {GDK_KEY_KP_Enter, 0x0D},
    {GDK_KEY_Escape, 0x1B},    {GDK_KEY_space, 0x20},     {GDK_KEY_Page_Up, 0x21},   {GDK_KEY_Page_Down, 0x22},
    {GDK_KEY_End, 0x23},       {GDK_KEY_Home, 0x24},      {GDK_KEY_Left, 0x25},      {GDK_KEY_Up, 0x26},
    {GDK_KEY_Right, 0x27},     {GDK_KEY_Down, 0x28},      {GDK_KEY_Delete, 0x2E},    {GDK_KEY_KP_Page_Up, 0x21},
    {GDK_KEY_KP_Page_Down, 0x22}, {GDK_KEY_KP_End, 0x23}, {GDK_KEY_KP_Home, 0x24},   {GDK_KEY_KP_Left, 0x25},
    {GDK_KEY_KP_Up, 0x26},     {GDK_KEY_KP_Right, 0x27},  {GDK_KEY_KP_Down, 0x28},   {GDK_KEY_KP_Delete, 0x2E},
    {GDK_KEY_Pause, 0x13},     {GDK_KEY_F5, 0x74},
};

}  // namespace

unsigned virtualKeyFor(unsigned gdkKeyValue) {
    if (gdkKeyValue >= GDK_KEY_0 && gdkKeyValue <= GDK_KEY_9) return 0x30 + (gdkKeyValue - GDK_KEY_0);
    // GDK_KEY_c lies two past GDK_KEY_a and gives 0x41 + 2 = 0x43; the next line gives GDK_KEY_C
    // the same.
    if (gdkKeyValue >= GDK_KEY_a && gdkKeyValue <= GDK_KEY_z) return 0x41 + (gdkKeyValue - GDK_KEY_a);
    if (gdkKeyValue >= GDK_KEY_A && gdkKeyValue <= GDK_KEY_Z) return 0x41 + (gdkKeyValue - GDK_KEY_A);
    for (const KeyPair& pair : namedKeys) {
        if (pair.gdk == gdkKeyValue) return pair.virtualKey;
    }
    return 0;
}

}  // namespace vtl::gtk
