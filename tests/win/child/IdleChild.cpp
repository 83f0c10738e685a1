// A process for tests to start, list and end. It only waits, and ends by
// itself after two minutes so that a test that dies early leaves nothing
// running for long.
#include <windows.h>

int main() {
    Sleep(120'000);
    return 0;
}
