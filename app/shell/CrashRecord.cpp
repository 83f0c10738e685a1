/*
 * Leaves a one-line record of how the program died, from either the exception filter or the
 * terminate handler.
 */
#include "app/shell/CrashRecord.h"

#include <cstdio>
#include <cstdlib>

namespace vtl::win {

namespace {

void writeRecordLine(unsigned long code, const void* address) {
    // Mode "w" replaces an earlier record; if the file cannot be opened, nothing is written.
    if (std::FILE* file = std::fopen("vtl_crash.txt", "w")) {
        std::fprintf(file, "code=0x%08lX addr=%p\n", code, address);
        std::fclose(file);
    }
}

}  // namespace

LONG WINAPI writeCrashRecord(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD* record = exception ? exception->ExceptionRecord : nullptr;
    writeRecordLine(record ? record->ExceptionCode : 0ul, record ? record->ExceptionAddress : nullptr);
    return EXCEPTION_CONTINUE_SEARCH;
}

void writeTerminateRecord() {
    // The address is where this handler would return to in its caller, not where the exception was
    // thrown.
    writeRecordLine(uncaughtCppExceptionCode, __builtin_return_address(0));
    std::abort();
}

}  // namespace vtl::win
