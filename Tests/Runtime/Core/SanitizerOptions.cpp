// Some tests here ask for impossible sizes on purpose to see that a failed allocation loses
// nothing: under AddressSanitizer the allocator must then return null as the C library does.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
