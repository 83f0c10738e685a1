#pragma once

#include <cstddef>
#include <string>

namespace vtl::win {

// UTF-16 from Windows to the UTF-8 that every record holds. `length` is in
// characters; -1 means NUL-terminated.
std::string toUtf8(const wchar_t* text, int length = -1);
inline std::string toUtf8(const std::wstring& text) {
    return toUtf8(text.c_str(), static_cast<int>(text.size()));
}

// A wide text in a fixed-size field of a system record, which may fill the
// field to its last character and then carries no terminator.
std::string fieldToUtf8(const wchar_t* field, std::size_t capacity);

// The way back, for names that a record carries into a wide call.
std::wstring toUtf16(const std::string& text);

}  // namespace vtl::win
