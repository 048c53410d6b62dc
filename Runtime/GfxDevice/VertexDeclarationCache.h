#pragma once
// The device's cache of vertex declarations: one back-end object per distinct vertex layout,
// made on first request. With a threaded device any thread may ask; hits then take no lock.
#include <cstdint>
#include <map>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxDoubleCache.h"

static_assert(sizeof(VertexChannelsInfo) == 56);

constexpr int kVertexStreamCount = 4;

// Base of every back end's declaration: which of the four streams the layout reads.
class VertexDeclaration
{
public:
    explicit VertexDeclaration(const VertexChannelsInfo& layout);
    virtual ~VertexDeclaration() = default;

    bool IsStreamUsed(int stream) const { return stream >= 0 && stream < kVertexStreamCount && m_StreamUsed[stream] != 0; }

private:
    uint8_t m_StreamUsed[kVertexStreamCount];
};

// xxHash32 of the 56 key bytes.
struct GfxGenericHash
{
    uint32_t operator()(const VertexChannelsInfo& key) const;
};

// Orders keys by their seven 64-bit words as unsigned numbers, the last word first.
struct VertexChannelsInfoLess
{
    bool operator()(const VertexChannelsInfo& a, const VertexChannelsInfo& b) const;
};

class VertexDeclarationCache
{
public:
    // Threading modes 2 to 5 read the cache from several threads. `retire` takes the tables
    // readers may still probe (null: the cache keeps them until OnFrameEnd has run twice).
    explicit VertexDeclarationCache(DeviceThreadingMode mode, GfxRetireTableFunction retire = nullptr);
    virtual ~VertexDeclarationCache();
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;

    // The declaration of the layout, created on first request.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& layout);
    // Forgets every declaration without destroying them; only when no other thread uses the cache.
    void Clear();
    // Frees grown-out tables once the frame after their replacement has ended.
    void OnFrameEnd() { m_DoubleCache.OnFrameEnd(); }
    bool UsesDoubleCache() const { return m_UseDoubleCache; }
    // Replaced tables the cache still keeps itself.
    size_t GetRetiredTableCount() { return m_DoubleCache.GetRetiredTableCount(); }
    // Hands every cached declaration to DestroyVertexDeclaration and clears the cache (device tear-down).
    void DestroyAllDeclarations();

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    std::map<VertexChannelsInfo, VertexDeclaration*, VertexChannelsInfoLess> m_Map;
    bool m_UseDoubleCache;
    GfxDoubleCache<VertexChannelsInfo, VertexDeclaration, GfxGenericHash> m_DoubleCache;
};
