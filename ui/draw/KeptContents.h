#pragma once

#include "ui/draw/DrawSurface.h"

namespace vtl {

// Whether the pixels a window's backend keeps between frames hold the last
// frame whole, so that a frame may repair part of them. A resize, a lost
// device or a frame that could not be drawn or shown loses them, and only a
// whole frame, drawn and shown, wins them back: a repair drawn after the loss
// (the next rectangle of the same repair) would otherwise call them kept
// while the rectangle that failed still shows an older frame.
class KeptContents {
public:
    bool kept() const { return kept_; }
    // Whether a frame starting as `start` may be drawn: a repair only over
    // kept pixels.
    bool allows(FrameStart start) const { return start == FrameStart::Clear || kept_; }
    void lose() { kept_ = false; }
    // A frame ended: `whole` when it was cleared over the whole surface,
    // `shown` when it was drawn and the window shows it.
    void frameEnded(bool whole, bool shown) { kept_ = shown && (whole || kept_); }

private:
    bool kept_ = false;
};

}  // namespace vtl
