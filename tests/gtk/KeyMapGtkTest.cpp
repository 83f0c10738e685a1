/*
 * Checks against a table that GDK key values become Windows virtual-key numbers, and that keys
 * outside the mapping give 0.
 */
#include "app/gtk/KeyMapGtk.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include "ui/frame/KeyCodes.h"

namespace vtl::gtk {
namespace {

struct KeyCase {
    unsigned gdk;
    unsigned virtualKey;
};

TEST(KeyMapGtkTest, EveryKeyTheWindowTakesHasItsWindowsNumber) {
    // A virtual key names a key and not a character, so GDK_KEY_f and GDK_KEY_F share one number;
    // keypad keys likewise share with their main twins, as Return and KP_Enter both give 0x0D.
    const KeyCase cases[] = {
        {GDK_KEY_1, keys::Digit1},    {GDK_KEY_9, keys::Digit9}, {GDK_KEY_0, 0x30},
        {GDK_KEY_f, keys::F},         {GDK_KEY_F, keys::F},      {GDK_KEY_t, keys::T},
        {GDK_KEY_T, keys::T},         {GDK_KEY_a, 0x41},         {GDK_KEY_z, 0x5A},
        {GDK_KEY_Escape, keys::Escape}, {GDK_KEY_BackSpace, keys::Backspace}, {GDK_KEY_Return, 0x0D},
        {GDK_KEY_KP_Enter, 0x0D},     {GDK_KEY_Home, keys::Home}, {GDK_KEY_KP_Home, keys::Home},
        {GDK_KEY_End, 0x23},          {GDK_KEY_Up, keys::Up},    {GDK_KEY_KP_Down, keys::Down},
        {GDK_KEY_Down, keys::Down},   {GDK_KEY_Left, 0x25},      {GDK_KEY_Right, 0x27},
        {GDK_KEY_Page_Up, 0x21},      {GDK_KEY_Page_Down, 0x22}, {GDK_KEY_Delete, 0x2E},
        {GDK_KEY_space, keys::Space}, {GDK_KEY_Pause, keys::Pause}, {GDK_KEY_F5, keys::F5},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(virtualKeyFor(c.gdk), c.virtualKey) << gdk_keyval_name(c.gdk);
}

TEST(KeyMapGtkTest, KeysTheWindowIgnoresMapToNothing) {
    // Zero means no key. The list includes a punctuation character and an accented letter, which
    // must not fall back to a digit or a plain letter.
    for (unsigned gdk : {GDK_KEY_F1, GDK_KEY_Shift_L, GDK_KEY_Control_L, GDK_KEY_exclam, GDK_KEY_eacute}) {
        EXPECT_EQ(virtualKeyFor(gdk), 0u) << gdk_keyval_name(gdk);
    }
}

}  // namespace
}  // namespace vtl::gtk
