#pragma once
// Vertex declarations of the Metal device: a copy of the channel layout, which pipeline creation
// turns into a vertex descriptor.
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/metal/DelayedDeletor.h"

class VertexDeclarationMetal final : public VertexDeclaration
{
public:
    explicit VertexDeclarationMetal(const VertexChannelsInfo& channels) : VertexDeclaration(channels), m_Channels(channels) {}
    const VertexChannelsInfo& Channels() const { return m_Channels; }

private:
    VertexChannelsInfo m_Channels;
};

class VertexDeclarationCacheMetal final : public VertexDeclarationCache
{
public:
    // Replaced tables go to the end-of-frame callbacks, as with every Metal double cache.
    explicit VertexDeclarationCacheMetal(DeviceThreadingMode mode) : VertexDeclarationCache(mode, RetireTableAfterNextFrame) {}
    ~VertexDeclarationCacheMetal() override { DestroyAllDeclarations(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};
