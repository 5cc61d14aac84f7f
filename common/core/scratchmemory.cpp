#include "core/scratchmemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vm {

void KeepScratchMemory()
{
#if defined(__GLIBC__)
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)kept;
#endif
}

} // namespace vm
