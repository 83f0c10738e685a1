// A process for the window's tests to suspend, resume and change: every
// 50 ms it counts one up and writes the count, its own priority class and
// its own processor mask to the file named by its argument, so a test sees
// whether it runs and what it was given. It ends by itself after two
// minutes so that a test that dies early leaves nothing running for long.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    constexpr DWORD stepMs = 50;
    constexpr unsigned long steps = 120'000 / stepMs;
    for (unsigned long count = 1; count <= steps; ++count) {
        DWORD_PTR processMask = 0;
        DWORD_PTR systemMask = 0;
        GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask);
        char line[128];
        const int length = std::snprintf(line, sizeof line, "count=%lu priority=0x%lx mask=0x%llx\n", count,
                                         GetPriorityClass(GetCurrentProcess()),
                                         static_cast<unsigned long long>(processMask));
        // Written whole in one call, so a reader sees one line or none.
        HANDLE file = CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
            CloseHandle(file);
        }
        Sleep(stepMs);
    }
    return 0;
}
