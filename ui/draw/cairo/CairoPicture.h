#pragma once

#include <string>

#include "ui/draw/Picture.h"

namespace vtl::cairo {

// The PNG encoder of the GTK window: the calls replayed through the same
// drawing the window uses, into a Cairo image surface.
std::string encodePngWithCairo(const PictureRequest& request);

}  // namespace vtl::cairo
