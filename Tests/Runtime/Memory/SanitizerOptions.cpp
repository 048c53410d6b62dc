// Out-of-memory tests ask for blocks no machine has; the address and thread sanitizers must
// answer null like the C library does instead of stopping the program.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif
