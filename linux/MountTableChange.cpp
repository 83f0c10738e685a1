/*
 * Answers true whenever it cannot tell, which costs a caller a needless reread but no missed
 * change.
 */
#include "linux/MountTableChange.h"

#include <linux/magic.h>
#include <poll.h>
#include <sys/statfs.h>

namespace vtl::lnx {

bool mountTableMayHaveChanged(int descriptor) {
    if (descriptor < 0) return true;
    struct statfs fileSystem {};
    if (::fstatfs(descriptor, &fileSystem) != 0 || fileSystem.f_type != PROC_SUPER_MAGIC) return true;
    pollfd watch{descriptor, POLLPRI, 0};
    // Zero timeout, so it never waits; a poll error (-1) also counts as changed.
    return ::poll(&watch, 1, 0) != 0;
}

}  // namespace vtl::lnx
