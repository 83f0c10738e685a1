/*
 * Wires the program's steady and wall clocks into a UiClocks.
 */
#include "ui/frame/UiClocks.h"

#include "core/Clocks.h"

namespace vtl {

UiClocks UiClocks::system() { return {steadyNowNs, wallNowTicks}; }

}  // namespace vtl
