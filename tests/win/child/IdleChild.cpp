// A process for tests to start, list and end. It only waits, and ends by
// itself after two minutes so that a test that dies early leaves nothing
// running for long.
//
// With "--tree CHILD" it first starts a small tree below itself from the
// program CHILD (looked for beside this one): a child that starts a
// grandchild of its own ("--branch"), and a second child that only waits.
// With "--branch" it starts one more copy of itself that only waits.
#include <windows.h>

#include <string>

namespace {

constexpr DWORD lifetimeMs = 120'000;

// Starts `commandLine` and lets it run on; false when it could not start.
bool start(std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
        return false;
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return true;
}

std::wstring quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

std::wstring ownPath() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"--tree" && argc > 2) {
        if (!start(quoted(argv[2]) + L" --branch") || !start(quoted(argv[2]))) return 1;
    } else if (mode == L"--branch") {
        if (!start(quoted(ownPath()))) return 1;
    }
    Sleep(lifetimeMs);
    return 0;
}
