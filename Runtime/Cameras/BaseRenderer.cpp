/*
 * Packs a renderer's type, flags and sorting state into the words of m_RendererData. Group ID and
 * order share one word, so each of their setters masks in its own bits and keeps the other's.
 */
#include "Runtime/Cameras/BaseRenderer.h"

namespace
{
constexpr uint32_t kSortingGroupIDShift = 12;
constexpr uint32_t kSortingGroupOrderMask = 0xFFFu;
}

BaseRenderer::BaseRenderer(RendererType type)
{
    // Bits 19-31 stay as they are; the transform info waits for the first transform update.
    m_RendererData.flags = (m_RendererData.flags & ~kRendererConstructedBits) | kRendererDefaultFlags | (type & kRendererTypeMask);
}

uint32_t BaseRenderer::GetSortingGroupID(int32_t) const
{
    return m_RendererData.sortingGroupWord >> kSortingGroupIDShift;
}

void BaseRenderer::SetSortingGroupID(uint32_t id, int32_t)
{
    // ID 5 with order 3 gives 0x5003; ID bits above the twentieth are dropped.
    m_RendererData.sortingGroupWord = (m_RendererData.sortingGroupWord & kSortingGroupOrderMask) | ((id & kNoSortingGroupID) << kSortingGroupIDShift);
}

uint32_t BaseRenderer::GetSortingGroupOrder(int32_t) const
{
    return m_RendererData.sortingGroupWord & kSortingGroupOrderMask;
}

void BaseRenderer::SetSortingGroupOrder(uint32_t order, int32_t)
{
    m_RendererData.sortingGroupWord = (m_RendererData.sortingGroupWord & ~kSortingGroupOrderMask) | (order & kSortingGroupOrderMask);
}

uint64_t BaseRenderer::GetSortingData(int32_t) const
{
    // With the group word on top, unsigned comparison sorts by group ID, then order in the group,
    // then sorting key.
    return static_cast<uint64_t>(m_RendererData.sortingGroupWord) << 32 | m_RendererData.sortingKey;
}

void BaseRenderer::SetSortingData(uint64_t value, int32_t)
{
    m_RendererData.sortingKey = static_cast<uint32_t>(value);
    m_RendererData.sortingGroupWord = static_cast<uint32_t>(value >> 32);
}
