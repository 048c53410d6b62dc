#pragma once
// How the kit writes a system's output into engine memory: each output gets a texture whose updater
// says where the texels lie, with which row pitch and in which of the kit's texel formats.
#include <cstdint>

namespace Geo
{
class IGeoReleasable
{
public:
    virtual void Release() = 0;

protected:
    ~IGeoReleasable() = default;
};
}

namespace Enlighten
{
// The kit's texel formats of an output.
constexpr int32_t kGpuTextureFormatRGBM = 3;
constexpr int32_t kGpuTextureFormatRGB9e5 = 11;

class IGpuTextureUpdater : public Geo::IGeoReleasable
{
public:
    // The first texel of the output; the kit's index argument plays no part here.
    virtual void* GetPixelData(int32_t index) = 0;
    virtual int32_t GetRowPitch() = 0;
    virtual int32_t GetSlicePitch() = 0;
    virtual bool IsWritable() = 0;
    // Sent around each write of the output.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void BeginCommit() = 0;
    virtual void EndCommit() = 0;
    // Whether the texture can hold output of the kit's texel format.
    virtual bool IsFormatSupported(int32_t kitFormat) = 0;

protected:
    ~IGpuTextureUpdater() = default;
};

class IGpuTexture : public Geo::IGeoReleasable
{
public:
    virtual IGpuTextureUpdater* GetUpdater() = 0;

protected:
    ~IGpuTexture() = default;
};
}
