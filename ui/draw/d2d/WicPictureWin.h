#pragma once

#include <string>

#include "ui/draw/Picture.h"

namespace vtl::win {

// The PNG encoder of the Windows window: the calls replayed through the
// same drawing the window uses, into a Direct2D target over a WIC bitmap,
// which WIC's PNG encoder then writes.
std::string encodePngWithWic(const PictureRequest& request);

}  // namespace vtl::win
