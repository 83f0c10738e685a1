#include "core/FileReplace.h"

#include <cstdio>

#ifdef _WIN32
// The one call needed from kernel32, declared here so that the portable
// library includes no Windows header. The types are those of BOOL, LPCSTR
// and DWORD on 64-bit Windows, where there is one calling convention.
extern "C" __declspec(dllimport) int MoveFileExA(const char* existingName, const char* newName,
                                                 unsigned long flags);
#endif

namespace vtl {

bool replaceFile(const std::string& source, const std::string& target) {
#ifdef _WIN32
    // The C library's rename refuses an existing target on Windows. The narrow
    // form reads the paths in the same code page as the narrow file streams
    // that wrote `source`.
    constexpr unsigned long kMoveFileReplaceExisting = 0x1;
    return MoveFileExA(source.c_str(), target.c_str(), kMoveFileReplaceExisting) != 0;
#else
    return std::rename(source.c_str(), target.c_str()) == 0;
#endif
}

}  // namespace vtl
