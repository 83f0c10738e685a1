/*
 * Shared helpers for the service commands: names and paths in the encoding their callers need, and
 * error sentences whose functions return 1, so that a caller can report and leave in one
 * statement.
 */
#include "app/service/ServiceWinSupport.h"

#include "app/cli/ServiceDefinition.h"
#include "win/TextConversion.h"

namespace vtl::win {

const std::wstring& serviceNameWide() {
    static const std::wstring name = toUtf16(cli::kServiceName);
    return name;
}

// GetModuleFileNameW cuts a path that does not fit and returns the buffer's size, so only a
// smaller length means a whole path. Otherwise the buffer doubles, from 260 to 520 characters and
// so on.
std::string programPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return toUtf8(path);
        }
        path.resize(path.size() * 2);
    }
}

// Without a separator find_last_of gives npos, and the whole string comes back.
std::string folderOf(const std::string& path) { return path.substr(0, path.find_last_of("\\/")); }

std::string lastErrorText(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length != 0 ? toUtf8(text, static_cast<int>(length)) : "";
    LocalFree(text);
    // System messages end in a line break, which would split the sentence before the error number.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
        message.pop_back();
    }
    return message + " (error " + std::to_string(code) + ")";
}

int refusedWithoutElevation(std::ostream& err, const char* what) {
    err << "vantrel-cli: " << what
        << " the service needs an elevated console: open one with 'Run as administrator' and try again\n";
    return 1;
}

int failed(std::ostream& err, const std::string& what) {
    err << "vantrel-cli: " << what << ": " << lastErrorText(GetLastError()) << "\n";
    return 1;
}

}  // namespace vtl::win
