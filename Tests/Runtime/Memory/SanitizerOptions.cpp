// Out-of-memory tests ask for blocks no machine has; the address and thread sanitizers must
// answer null like the C library does instead of stopping the program.
#include "Runtime/Core/SanitizerBuild.h"

#if defined(ORVAN_ADDRESS_SANITIZER)
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif
#if defined(ORVAN_THREAD_SANITIZER)
extern "C" const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif
