#pragma once

#include <windows.h>

#include <ostream>
#include <string>

// What the service commands share: a service manager handle that closes
// itself, the program's own path, and the sentences of their failures.

namespace vtl::win {

class ServiceHandle {
public:
    explicit ServiceHandle(SC_HANDLE handle) : handle_(handle) {}
    ~ServiceHandle() {
        if (handle_ != nullptr) CloseServiceHandle(handle_);
    }
    ServiceHandle(const ServiceHandle&) = delete;
    ServiceHandle& operator=(const ServiceHandle&) = delete;
    SC_HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    SC_HANDLE handle_;
};

const std::wstring& serviceNameWide();

// The running program's full path, as UTF-8.
std::string programPath();

// "C:\Tools" of "C:\Tools\vantrel-cli.exe".
std::string folderOf(const std::string& path);

// "Access is denied. (error 5)"
std::string lastErrorText(DWORD code);

// Each says why on `err` and returns the exit code 1.
int refusedWithoutElevation(std::ostream& err, const char* what);
int failed(std::ostream& err, const std::string& what);  // with the calling thread's last error

}  // namespace vtl::win
