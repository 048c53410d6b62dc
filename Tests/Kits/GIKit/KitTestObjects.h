#pragma once
// Output textures over plain buffers, for kit tests that read what a solve committed, GUIDs, and
// cluster data where every cluster gathers from all the others.
#include <cstdint>

#include "Kits/GIKit/GeoGuid.h"
#include "Kits/GIKit/KitGpuTexture.h"
#include "Kits/GIKit/KitRadiosity.h"

namespace orvan::test
{
// A GUID told apart by its first byte.
inline Geo::GeoGuid KitGuid(uint8_t first)
{
    Geo::GeoGuid guid;
    guid.bytes[0] = first;
    return guid;
}

// Points the kit at a buffer with a row pitch and accepts one texel format.
class BufferUpdater final : public Enlighten::IGpuTextureUpdater
{
public:
    BufferUpdater(int32_t format, int32_t pitch, uint8_t* pixels) : m_Format(format), m_Pitch(pitch), m_Pixels(pixels) {}
    void Release() override {}
    void* GetPixelData(int32_t) override { return m_Pixels; }
    int32_t GetRowPitch() override { return m_Pitch; }
    int32_t GetSlicePitch() override { return 0; }
    bool IsWritable() override { return true; }
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void BeginCommit() override {}
    void EndCommit() override {}
    bool IsFormatSupported(int32_t format) override { return format == m_Format; }

private:
    int32_t m_Format;
    int32_t m_Pitch;
    uint8_t* m_Pixels;
};

class BufferTexture final : public Enlighten::IGpuTexture
{
public:
    explicit BufferTexture(BufferUpdater& updater) : m_Updater(updater) {}
    void Release() override {}
    Enlighten::IGpuTextureUpdater* GetUpdater() override { return &m_Updater; }

private:
    BufferUpdater& m_Updater;
};

// count clusters, one a texel in order, each gathering from every other cluster: sky(c) and factor(receiver, source).
template<typename Sky, typename Factor>
Enlighten::ClusterRadiosity AllToAllRadiosity(uint32_t count, Sky sky, Factor factor)
{
    Enlighten::ClusterRadiosity radiosity;
    radiosity.clusterCount = count;
    radiosity.firstFactor = {0};
    for (uint32_t c = 0; c < count; ++c)
    {
        radiosity.texelClusters.push_back(int32_t(c));
        radiosity.skyVisibility.push_back(sky(c));
        for (uint32_t source = 0; source < count; ++source)
            if (source != c)
                radiosity.factors.push_back({source, factor(c, source)});
        radiosity.firstFactor.push_back(uint32_t(radiosity.factors.size()));
    }
    return radiosity;
}
}
