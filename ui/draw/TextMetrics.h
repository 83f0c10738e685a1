#pragma once

#include "ui/draw/DrawSurface.h"

namespace vtl {

// The size of each text format in DIPs, as both backends make them.
constexpr float fontSizeDips(TextStyle style) {
    switch (style) {
    case TextStyle::Small: return 12.0f;
    case TextStyle::Heading: return 20.0f;
    case TextStyle::Body: break;
    }
    return 13.0f;
}

// The height of one line of `style`: ascent and descent of the monospaced
// faces come to 1.17 em (Consolas) and 1.13 em (Liberation Mono).
constexpr float lineHeightDips(TextStyle style) { return fontSizeDips(style) * 1.17f; }

}  // namespace vtl
