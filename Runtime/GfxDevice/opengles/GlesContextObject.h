#pragma once
// GL objects that contexts do not share (framebuffers, vertex arrays) travel with the platform
// context that made them.
#include <cstdint>

using GlesPlatformContext = const void*;

// "No context": never a real context pointer.
inline const GlesPlatformContext kGlesNoContext = reinterpret_cast<GlesPlatformContext>(~uintptr_t(0));

struct GlesContextObject
{
    uint32_t name = ~0u;
    GlesPlatformContext context = kGlesNoContext;
    bool operator==(const GlesContextObject&) const = default;
};
