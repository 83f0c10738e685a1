#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/draw/DrawSurface.h"

namespace vtl {

// Text is drawn in one monospaced family and never wraps or stops at its
// rectangle by itself, so a page that must keep a line inside a width counts
// characters. The count uses the widest advance of the faces that stand for
// that family (0.60 em for Liberation Mono, against Consolas' 0.55 em), so a
// line fitted this way stays inside on every backend.

// The width `characters` characters of `style` take at most.
float textWidthDips(std::size_t characters, TextStyle style);

// How many characters of `style` fit in `widthDips` (none in a width below one).
std::size_t columnsIn(float widthDips, TextStyle style);

// `text` in lines of at most `columns` characters, broken after a space where
// one falls on the line and inside a word only where none does. Every line
// after the first starts with `indent`, so a wrapped paragraph hangs under its
// first line's text. One line at least, even for an empty text.
std::vector<std::u16string> wrapToColumns(std::u16string_view text, std::size_t columns, std::u16string_view indent);

}  // namespace vtl
