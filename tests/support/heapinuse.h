#pragma once
// The bytes the program's heap allocations hold now: the sanitizer
// runtime's count in a sanitized build (its allocator is not glibc's), the
// C library's otherwise.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace vm::test {

inline size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

} // namespace vm::test
