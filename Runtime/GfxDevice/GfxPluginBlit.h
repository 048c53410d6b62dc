#pragma once
// What a native plug-in's blit event hands its callback: 32 bytes whose second 64-bit word names
// the render surface the blit works on (null for none).
#include <cstdint>

struct RenderSurfaceBase;

struct PluginBlitParams
{
    uint64_t header = 0;
    RenderSurfaceBase* surface = nullptr;
    uint64_t values[2] = {};
};
static_assert(sizeof(PluginBlitParams) == 32);
