#include "Runtime/Physics2D/World/BroadPhase.h"

#include <algorithm>

namespace orvan::physics2d
{
namespace
{
// Room for the proxies and pairs one step usually has, so a steady step does not grow the buffers.
constexpr size_t kReservedMoveBuffer = 16;
constexpr size_t kReservedPairBuffer = 16;
}

BroadPhase::BroadPhase()
    : m_MoveBuffer(kMemPhysics2D)
    , m_PairBuffer(kMemPhysics2D)
    , m_Buffered(kMemPhysics2D)
{
    m_MoveBuffer.reserve(kReservedMoveBuffer);
    m_PairBuffer.reserve(kReservedPairBuffer);
}

int32_t BroadPhase::CreateProxy(const b2AABB& aabb, void* userData)
{
    const int32_t proxyId = m_Tree.CreateProxy(aabb, userData);
    ++m_ProxyCount;
    BufferMove(proxyId);
    return proxyId;
}

void BroadPhase::DestroyProxy(int32_t proxyId)
{
    UnBufferMove(proxyId);
    --m_ProxyCount;
    m_Tree.DestroyProxy(proxyId);
}

void BroadPhase::MoveProxy(int32_t proxyId, const b2AABB& aabb, const b2Vec2& displacement)
{
    if (m_Tree.MoveProxy(proxyId, aabb, displacement))
        BufferMove(proxyId);
}

void BroadPhase::BufferMove(int32_t proxyId)
{
    m_MoveBuffer.push_back(proxyId);
    // Unmarked (when the marks cannot grow), the proxy's pairs are only gathered twice and merged.
    if (static_cast<size_t>(proxyId) >= m_Buffered.size() && !m_Buffered.resize_initialized(static_cast<size_t>(proxyId) + 1))
        return;
    m_Buffered[static_cast<size_t>(proxyId)] = 1;
}

void BroadPhase::ClearMoveBuffer()
{
    for (int32_t proxyId : m_MoveBuffer)
        if (proxyId != kNullProxy && static_cast<size_t>(proxyId) < m_Buffered.size())
            m_Buffered[static_cast<size_t>(proxyId)] = 0;
    m_MoveBuffer.clear();
}

bool BroadPhase::QueryCallback(int32_t proxyId)
{
    if (proxyId == m_QueryProxyId || (proxyId > m_QueryProxyId && IsBufferedMove(proxyId)))
        return true;
    m_PairBuffer.push_back(ProxyPair{std::min(proxyId, m_QueryProxyId), std::max(proxyId, m_QueryProxyId)});
    return true;
}

// The id may be reused by the tree at once, so its buffered moves must not survive it.
void BroadPhase::UnBufferMove(int32_t proxyId)
{
    std::replace(m_MoveBuffer.begin(), m_MoveBuffer.end(), proxyId, kNullProxy);
    if (static_cast<size_t>(proxyId) < m_Buffered.size())
        m_Buffered[static_cast<size_t>(proxyId)] = 0;
}
}
