/*
 * Converts text between UTF-16 and UTF-8 in two passes, one that measures and one that writes into
 * a string of exactly that size. Null or empty input, or a failed measurement, gives an empty
 * string.
 */
#include "win/TextConversion.h"

#include <windows.h>

#include <cwchar>

namespace vtl::win {

std::string toUtf8(const wchar_t* text, int length) {
    if (text == nullptr || length == 0) return {};
    // With length -1, L"ab" measures 3 bytes including the terminator, and the last one is removed
    // further down.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes < 1) return {};
    std::string result(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), bytes, nullptr, nullptr);
    // With -1 the count includes the terminator, which std::string keeps itself.
    if (length == -1) result.pop_back();
    return result;
}

std::string fieldToUtf8(const wchar_t* field, std::size_t capacity) {
    if (field == nullptr) return {};
    // The search stops at capacity, so a full field of 8 characters yields 8 and nothing beyond it
    // is read.
    return toUtf8(field, static_cast<int>(wcsnlen(field, capacity)));
}

std::wstring toUtf16(const std::string& text) {
    if (text.empty()) return {};
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (units < 1) return {};
    std::wstring result(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), units);
    return result;
}

}  // namespace vtl::win
