/*
 * Sets the renderer variable and remembers in one flag whether it did, so that child programs lose
 * only a value set here.
 */
#include "app/gtk/RendererChoice.h"

namespace vtl::gtk {

namespace {

constexpr const char* rendererVariable = "GSK_RENDERER";
bool pickedHere = false;

}  // namespace

void preferCairoRenderer() {
    if (g_getenv(rendererVariable) != nullptr) return;
    pickedHere = g_setenv(rendererVariable, "cairo", FALSE) != FALSE;
}

gchar** environmentForChildren() {
    gchar** environment = g_get_environ();
    // g_environ_unsetenv takes over the array and returns the one to free.
    return pickedHere ? g_environ_unsetenv(environment, rendererVariable) : environment;
}

}  // namespace vtl::gtk
