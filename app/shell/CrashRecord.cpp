#include "app/shell/CrashRecord.h"

#include <cstdio>

namespace vtl::win {

LONG WINAPI writeCrashRecord(EXCEPTION_POINTERS* exception) {
    if (std::FILE* file = std::fopen("vtl_crash.txt", "w")) {
        const EXCEPTION_RECORD* record = exception ? exception->ExceptionRecord : nullptr;
        std::fprintf(file, "code=0x%08lX addr=%p\n", record ? record->ExceptionCode : 0ul,
                     record ? record->ExceptionAddress : nullptr);
        std::fclose(file);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace vtl::win
