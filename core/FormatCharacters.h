#pragma once

// Characters that change how text around them is laid out or read while
// showing nothing themselves: every character of general category Cf
// (zero-width spaces and joiners, direction marks, embeddings, overrides and
// isolates, the soft hyphen, the byte order mark, tags), which includes every
// Bidi_Control character. "svc\u200Bhost.exe" looks exactly like
// "svchost.exe" where such a character takes effect.

namespace vtl {

bool isFormatCharacter(char32_t code);

}  // namespace vtl
