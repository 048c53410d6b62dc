#pragma once
// Sampler settings and their GL translation, the sampler key, and the device's per-unit texture
// binding for draws.
#include <cstdint>

#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

struct GlesDeviceState;

struct GlesSamplerSettings
{
    int filter = 1;      // 0 point, 1 bilinear, 2 trilinear
    int wrapU = 0;       // 0 repeat, 1 clamp, 2 mirror, 3 mirror once
    int wrapV = 0;
    int wrapW = 0;
    int anisoLevel = 1;
    float mipBias = 0.0f;
    bool hasMips = false;
    int compareMode = 1; // 0 compare, 1 no compare, other values leave the texture alone
};

// Keys at or above this mean "no sampler object: the texture's own parameters apply".
constexpr uint32_t kGlesNoSamplerKey = 512;

inline uint32_t MakeGlesSamplerKey(int filter, int wrapU, int wrapV, int wrapW)
{
    return (static_cast<uint32_t>(filter) & 3u) | (static_cast<uint32_t>(wrapU) & 3u) << 2 | (static_cast<uint32_t>(wrapV) & 3u) << 4 |
           (static_cast<uint32_t>(wrapW) & 3u) << 6;
}

GLenum TranslateWrapMode(int wrap, bool hasMirrorOnceWrap);
GLenum TranslateMagFilter(int filter);
// External textures use the no-mip table whatever `hasMips` says.
GLenum TranslateMinFilter(int filter, bool hasMips, bool external);

// Binds `name` on `unit` for drawing, with the sampler object of `samplerKey` when sampler objects
// are in use. Units at or above the capability count are refused with an error.
void SetTextureUnit(GlesDeviceState& state, GLuint name, GLenum target, int unit, uint32_t samplerKey);
// Marks a unit record as not known, so the next bind on it is issued.
void ForgetUnit(GlesDeviceState& state, int unit);
