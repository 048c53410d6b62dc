#pragma once
// A per-function switch of GCC's optimiser, for code whose speed was measured in the GCC build.
// Clang has no such attribute; its sanitizer builds keep their usual code generation.
#if defined(__clang__)
#define ORVAN_GCC_OPTIMIZE(option)
#else
#define ORVAN_GCC_OPTIMIZE(option) [[gnu::optimize(option)]]
#endif
