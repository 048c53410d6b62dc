#pragma once
// The pass-through build (sanitizer runs): every allocator still receives its labels, but each
// block comes straight from the C library so the sanitizers see every block on its own.
#if defined(ORVAN_ALLOCATOR_PASSTHROUGH)
inline constexpr bool kAllocatorPassthrough = true;
#else
inline constexpr bool kAllocatorPassthrough = false;
#endif
