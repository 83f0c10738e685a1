// A process that keeps one processor busy for the seconds given as its
// argument (90 without one), then ends: for tests that look for it among the
// processes behind the CPU history.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
    const unsigned long long seconds = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 90;
    const ULONGLONG end = GetTickCount64() + seconds * 1000;
    volatile unsigned long long turns = 0;
    while (GetTickCount64() < end) turns = turns + 1;
    return 0;
}
