#pragma once
// The world's broad phase: the geometry library's dynamic AABB tree of fixture proxies, with the
// move buffer kept here and public, so the step's own phases can read the proxies that moved
// since the last search for new contacts and empty the buffer when they are done.
#include <cstdint>

#include <box2d/b2_dynamic_tree.h>

#include "Runtime/Core/DynamicArray.h"

namespace orvan::physics2d
{
class BroadPhase
{
public:
    // A removed proxy leaves this in its move-buffer slots.
    static constexpr int32_t kNullProxy = -1;

    BroadPhase();
    BroadPhase(const BroadPhase&) = delete;
    BroadPhase& operator=(const BroadPhase&) = delete;

    // A new proxy is buffered as moved, so the next search pairs it.
    int32_t CreateProxy(const b2AABB& aabb, void* userData);
    void DestroyProxy(int32_t proxyId);
    // Buffered as moved only when the new box leaves the proxy's fat box.
    void MoveProxy(int32_t proxyId, const b2AABB& aabb, const b2Vec2& displacement);
    // Buffers the proxy as moved without moving it, so its pairs are searched again.
    void TouchProxy(int32_t proxyId) { BufferMove(proxyId); }

    const b2AABB& GetFatAABB(int32_t proxyId) const { return m_Tree.GetFatAABB(proxyId); }
    void* GetUserData(int32_t proxyId) const { return m_Tree.GetUserData(proxyId); }
    bool TestOverlap(int32_t proxyIdA, int32_t proxyIdB) const;
    int32_t GetProxyCount() const { return m_ProxyCount; }

    const dynamic_array<int32_t>& GetMoveBuffer() const { return m_MoveBuffer; }
    void ClearMoveBuffer() { m_MoveBuffer.clear(); }

    // Queries and ray casts go straight to the tree (its callback receives proxy ids).
    const b2DynamicTree& GetTree() const { return m_Tree; }

private:
    void BufferMove(int32_t proxyId) { m_MoveBuffer.push_back(proxyId); }
    void UnBufferMove(int32_t proxyId);

    b2DynamicTree m_Tree;
    int32_t m_ProxyCount = 0;
    dynamic_array<int32_t> m_MoveBuffer;
};
}
