// A process for tests to start, list and end. It only waits, and ends by
// itself after two minutes so that a test that dies early leaves nothing
// running for long.
//
// With "--tree CHILD" it first starts a small tree below itself from the
// program CHILD (looked for beside this one): a child that starts a
// grandchild of its own ("--branch"), and a second child that only waits.
// With "--branch" it starts one more copy of itself that only waits.
// With "--listen FILE" it holds a TCP listener and a UDP socket on loopback,
// on ports of the system's choice, and writes "PID TCP-PORT UDP-PORT" to FILE.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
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

// A socket of `type` bound to 127.0.0.1; its port, 0 when it could not be bound.
unsigned short bindLoopback(int type) {
    const SOCKET held = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (held == INVALID_SOCKET || bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 0;
    if (type == SOCK_STREAM && listen(held, 4) != 0) return 0;
    // Wine's server holds a socket's descriptor until the process first uses
    // it itself, and names an owner only for descriptors a process holds.
    u_long waiting = 0;
    ioctlsocket(held, FIONREAD, &waiting);
    int length = sizeof address;
    getsockname(held, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);  // the socket stays open until the process ends
}

bool holdPorts(const wchar_t* reportPath) {
    WSADATA winsock;
    if (WSAStartup(MAKEWORD(2, 2), &winsock) != 0) return false;
    const unsigned short tcp = bindLoopback(SOCK_STREAM);
    const unsigned short udp = bindLoopback(SOCK_DGRAM);
    if (tcp == 0 || udp == 0) return false;
    FILE* report = _wfopen(reportPath, L"w");
    if (report == nullptr) return false;
    std::fprintf(report, "%lu %u %u\n", GetCurrentProcessId(), tcp, udp);
    return std::fclose(report) == 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"--tree" && argc > 2) {
        if (!start(quoted(argv[2]) + L" --branch") || !start(quoted(argv[2]))) return 1;
    } else if (mode == L"--branch") {
        if (!start(quoted(ownPath()))) return 1;
    } else if (mode == L"--listen" && argc > 2) {
        if (!holdPorts(argv[2])) return 1;
    }
    Sleep(lifetimeMs);
    return 0;
}
