#pragma once

// Whether the mount table read through `descriptor` (an open
// /proc/self/mountinfo) may have changed since it was last asked: procfs
// marks such a descriptor with POLLPRI when a mount comes, goes or changes.
// A descriptor not yet open (-1), or a file elsewhere than procfs (a test's
// fixture), cannot say and always may have.

namespace vtl::lnx {

bool mountTableMayHaveChanged(int descriptor);

}  // namespace vtl::lnx
