#pragma once

#include <string>
#include <string_view>

namespace vtl {

// Record texts are UTF-8; the window draws UTF-16. Input that is not valid
// UTF-8 (a truncated sequence, an overlong form, a surrogate) gives an empty
// string rather than a garbled one.
std::u16string toUtf16(std::string_view utf8);

// The reverse, for text the user typed. An unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view utf16);

// Plain ASCII to UTF-16, for formatted numbers and fixed labels.
std::u16string asciiToUtf16(std::string_view ascii);

}  // namespace vtl
