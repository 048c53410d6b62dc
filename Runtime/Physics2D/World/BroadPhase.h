#pragma once
// The world's broad phase: the geometry library's dynamic AABB tree of fixture proxies, with the
// move buffer kept here and public, so the step's own phases can read the proxies that moved
// since the last search for new contacts and empty the buffer when they are done.
#include <algorithm>
#include <cstdint>

#include <box2d/b2_dynamic_tree.h>

#include "Runtime/Core/DynamicArray.h"

namespace orvan::physics2d
{
// Two overlapping proxies, the smaller id first.
struct ProxyPair
{
    int32_t proxyIdA;
    int32_t proxyIdB;
};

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
    bool TestOverlap(int32_t proxyIdA, int32_t proxyIdB) const
    {
        return b2TestOverlap(m_Tree.GetFatAABB(proxyIdA), m_Tree.GetFatAABB(proxyIdB));
    }
    int32_t GetProxyCount() const { return m_ProxyCount; }

    // Every pair of overlapping fat boxes with at least one moved proxy goes to
    // callback->AddPair(userDataA, userDataB) once, in id order; the move buffer is emptied.
    template <typename T>
    void UpdatePairs(T* callback);

    const dynamic_array<int32_t>& GetMoveBuffer() const { return m_MoveBuffer; }
    // True while the proxy waits in the move buffer. Two such proxies find each other; the pair is
    // kept only from the larger id's search (the other search skips it), so it is gathered once.
    bool IsBufferedMove(int32_t proxyId) const
    {
        return static_cast<size_t>(proxyId) < m_Buffered.size() && m_Buffered[static_cast<size_t>(proxyId)] != 0;
    }
    void ClearMoveBuffer();

    // Queries and ray casts go straight to the tree (its callback receives proxy ids).
    const b2DynamicTree& GetTree() const { return m_Tree; }

private:
    friend class ::b2DynamicTree;

    // The tree's query callback while pairs are gathered for m_QueryProxyId.
    bool QueryCallback(int32_t proxyId);
    void BufferMove(int32_t proxyId);
    void UnBufferMove(int32_t proxyId);

    b2DynamicTree m_Tree;
    int32_t m_ProxyCount = 0;
    dynamic_array<int32_t> m_MoveBuffer;
    dynamic_array<ProxyPair> m_PairBuffer;
    // One entry per proxy id: whether it is in the move buffer.
    dynamic_array<uint8_t> m_Buffered;
    int32_t m_QueryProxyId = kNullProxy;
};

template <typename T>
void BroadPhase::UpdatePairs(T* callback)
{
    m_PairBuffer.clear();
    for (int32_t proxyId : m_MoveBuffer)
    {
        if (proxyId == kNullProxy)
            continue;
        m_QueryProxyId = proxyId;
        m_Tree.Query(this, m_Tree.GetFatAABB(proxyId));
    }
    m_QueryProxyId = kNullProxy;
    ClearMoveBuffer();

    std::sort(m_PairBuffer.begin(), m_PairBuffer.end(), [](const ProxyPair& a, const ProxyPair& b) {
        return a.proxyIdA < b.proxyIdA || (a.proxyIdA == b.proxyIdA && a.proxyIdB < b.proxyIdB);
    });
    // A proxy buffered twice finds its pairs twice; each pair is reported once.
    for (size_t i = 0; i < m_PairBuffer.size(); ++i)
    {
        const ProxyPair& pair = m_PairBuffer[i];
        if (i > 0 && pair.proxyIdA == m_PairBuffer[i - 1].proxyIdA && pair.proxyIdB == m_PairBuffer[i - 1].proxyIdB)
            continue;
        callback->AddPair(m_Tree.GetUserData(pair.proxyIdA), m_Tree.GetUserData(pair.proxyIdB));
    }
}
}
