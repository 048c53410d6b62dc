/*
 * Keeps a trail's points in a circular array and lays them out for drawing. The live points are
 * m_Count slots starting at m_Head and wrapping at the array's length, with m_Newest the last of
 * them. Adding writes to the array and so asks for a private one first; expiring only moves the
 * head, which lets a running job go on reading the same array. The box is brought up to date by
 * UpdateBounds, not by the adds themselves.
 */
#include "Runtime/Graphics/Lines/TrailPointRing.h"

#include <algorithm>
#include <limits>

namespace trail_ring_detail
{
constexpr float kTrailBoxInfinity = std::numeric_limits<float>::infinity();
}

// The inside-out box lets the first min and max take over any point, and BoxIsValid reads it as
// not yet set.
TrailPointRing::TrailPointRing(MemLabelId label)
    : m_Points(SharedTrailPoints::Create(label))
    , m_BoxMin(trail_ring_detail::kTrailBoxInfinity, trail_ring_detail::kTrailBoxInfinity, trail_ring_detail::kTrailBoxInfinity)
    , m_BoxMax(-trail_ring_detail::kTrailBoxInfinity, -trail_ring_detail::kTrailBoxInfinity, -trail_ring_detail::kTrailBoxInfinity)
{
}

TrailPointRing::~TrailPointRing() { SharedTrailPoints::Release(m_Points); }

void TrailPointRing::Clear()
{
    m_Points = SharedTrailPoints::Unshare(m_Points);
    if (m_Points != nullptr)
        m_Points->items.clear_dealloc();
    m_Newest = m_Head = m_Count = 0;
    using trail_ring_detail::kTrailBoxInfinity;
    m_BoxMin = Vector3f(kTrailBoxInfinity, kTrailBoxInfinity, kTrailBoxInfinity);
    m_BoxMax = Vector3f(-kTrailBoxInfinity, -kTrailBoxInfinity, -kTrailBoxInfinity);
}

void TrailPointRing::AddPoint(const Vector3f& position, float time, bool emitting)
{
    m_Points = SharedTrailPoints::Unshare(m_Points);
    if (m_Points == nullptr)
        return;
    dynamic_array<TrailPoint>& items = m_Points->items;
    const int32_t length = int32_t(items.size());
    if (m_Count == length)
    {
        // Full (or empty): lay the points out oldest first and grow by one slot.
        if (!items.resize_uninitialized(size_t(length) + 1))
            return;
        // Only the old slots are rotated: d, b, c with head 1 become b, c, d, and the new point
        // goes to slot 3.
        if (m_Head != 0)
            std::rotate(items.begin(), items.begin() + m_Head, items.begin() + length);
        m_Head = 0;
        m_Newest = m_Count;
    }
    else
        m_Newest = (m_Newest + 1) % length;
    ++m_Count;
    items[size_t(m_Newest)] = TrailPoint{position, time, uint8_t(emitting ? 1 : 0)};
}

void TrailPointRing::AddPointIfMoved(const Vector3f& position, float time, bool emitting, float minDistance)
{
    if (m_Count == 0 || SqrMagnitude(m_Points->items[size_t(m_Newest)].position - position) > minDistance * minDistance)
        AddPoint(position, time, emitting);
}

// Needs at least one live point. The box is marked dirty because losing a point may shrink it,
// which joining points cannot do.
void TrailPointRing::DropOldest()
{
    m_Head = (m_Head + 1) % Length();
    --m_Count;
    m_BoundsDirty = true;
}

bool TrailPointRing::RemoveExpiredPoints(float now, float lifetime)
{
    const int32_t length = Length();
    // The test looks at the second-oldest: with lifetime 5 at time 10, times 3, 4 and 6 lose only
    // the 3, since 6 + 5 is not below 10. The 4 stays as the end of the sliding tail.
    while (m_Count >= 2 && m_Points->items[size_t((m_Head + 1) % length)].time + lifetime < now)
        DropOldest();
    if (m_Count == 1 && m_Points->items[size_t(m_Head)].time + lifetime < now)
        DropOldest();
    // An emptied ring answers true on every call until ClearHadPoints; Clear does not reset the
    // mark.
    if (m_Count == 0)
        return m_HadPoints;
    m_HadPoints = true;
    return false;
}

const TrailPoint& TrailPointRing::FromOldest(int32_t i) const { return m_Points->items[size_t((m_Head + i) % Length())]; }

bool TrailPointRing::BoxIsValid() const
{
    using trail_ring_detail::kTrailBoxInfinity;
    return m_BoxMin.x != kTrailBoxInfinity && m_BoxMin.y != kTrailBoxInfinity && m_BoxMin.z != kTrailBoxInfinity && m_BoxMax.x != -kTrailBoxInfinity && m_BoxMax.y != -kTrailBoxInfinity &&
        m_BoxMax.z != -kTrailBoxInfinity;
}

void TrailPointRing::UpdateBounds(const Vector3f& fallback)
{
    // A clean box is joined with the newest point alone, so a call is needed between two adds or
    // the earlier one is missed.
    if (!m_BoundsDirty)
    {
        if (m_Count > 0)
        {
            const Vector3f& p = m_Points->items[size_t(m_Newest)].position;
            m_BoxMin = Vector3f(std::min(m_BoxMin.x, p.x), std::min(m_BoxMin.y, p.y), std::min(m_BoxMin.z, p.z));
            m_BoxMax = Vector3f(std::max(m_BoxMax.x, p.x), std::max(m_BoxMax.y, p.y), std::max(m_BoxMax.z, p.z));
        }
        return;
    }
    m_BoxMin = m_BoxMax = m_Count > 0 ? FromOldest(0).position : fallback;
    for (int32_t i = 1; i < m_Count; ++i)
    {
        const Vector3f& p = FromOldest(i).position;
        m_BoxMin = Vector3f(std::min(m_BoxMin.x, p.x), std::min(m_BoxMin.y, p.y), std::min(m_BoxMin.z, p.z));
        m_BoxMax = Vector3f(std::max(m_BoxMax.x, p.x), std::max(m_BoxMax.y, p.y), std::max(m_BoxMax.z, p.z));
    }
    m_BoundsDirty = false;
}

void FillTrailStripPositions(const SharedTrailPoints& points, int32_t head, int32_t count, const Vector3f& current, bool emitting, float now,
    float lifetime, Vector3f* outPositions, float* outWidths)
{
    const int32_t length = int32_t(points.items.size());
    const int32_t n = count + 1;
    outPositions[0] = current;
    outWidths[0] = emitting ? 1.0f : 0.0f;
    for (int32_t k = 1; k < n; ++k)
    {
        // k = 1 is the newest point, k = n - 1 the oldest.
        const TrailPoint& p = points.items[size_t((head + (count - k)) % length)];
        outPositions[k] = p.position;
        outWidths[k] = p.emitting != 0 ? 1.0f : 0.0f;
    }
    if (n >= 3)
    {
        const TrailPoint& oldest = points.items[size_t(head % length)];
        const TrailPoint& next = points.items[size_t((head + 1) % length)];
        // With lifetime 5 at time 10, an oldest time of 4 and a next of 6 give (5 - 4) / 2 = 0.5,
        // halfway. The slide reaches the next point at time 11, after which RemoveExpiredPoints
        // drops the oldest, so the tail does not jump. The 1e-9 keeps equal times from dividing by
        // zero.
        const float f = std::clamp((now - lifetime - oldest.time) / std::max(next.time - oldest.time, 1e-9f), 0.0f, 1.0f);
        outPositions[n - 1] = oldest.position + (next.position - oldest.position) * f;
    }
}
