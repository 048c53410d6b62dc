#pragma once
// The recorded points of a trail: a ring over a shared array (copy-on-write, a geometry job may
// hold it) whose length grows by one slot whenever it is full, the oldest point at head and the
// newest at newest. Points expire by game time; the oldest stays until the next one has expired
// too so the drawn tail can slide towards it. The box around the live points is kept for the
// renderer's bounds.
//
//     TrailPointRing ring(kMemRenderer);
//     ring.AddPointIfMoved(position, time, true, 0.1f);
//     if (ring.RemoveExpiredPoints(time, 5.0f)) { /* died out after having points */ }
#include <cstdint>

#include "Runtime/Graphics/Lines/SharedLineArray.h"

class TrailPointRing
{
public:
    explicit TrailPointRing(MemLabelId label);
    ~TrailPointRing();

    // Makes the points private and empties them, freeing the storage.
    void Clear();
    // Appends a point (the ring grows by one slot when full).
    void AddPoint(const Vector3f& position, float time, bool emitting);
    // Adds a point only when the ring is empty or position is farther than minDistance from the
    // newest point.
    void AddPointIfMoved(const Vector3f& position, float time, bool emitting, float minDistance);
    // Removes points with time + lifetime < now (the oldest only once the second-oldest has gone
    // too, the last one on its own). Answers true when the trail is empty after having held
    // points: the moment an armed autodestruct fires. Remaining points set the had-points mark.
    bool RemoveExpiredPoints(float now, float lifetime);
    // The box: recomputed over every live point when dirty (the single point fallback with none),
    // else grown by the newest point.
    void UpdateBounds(const Vector3f& fallback);
    bool BoxIsValid() const;

    int32_t Count() const { return m_Count; }
    int32_t Head() const { return m_Head; }
    int32_t Newest() const { return m_Newest; }
    int32_t Length() const { return m_Points != nullptr ? int32_t(m_Points->items.size()) : 0; }
    // The i-th live point from the oldest (0) to the newest (Count() - 1).
    const TrailPoint& FromOldest(int32_t i) const;
    SharedTrailPoints* Shared() const { return m_Points; }
    bool HadPoints() const { return m_HadPoints; }
    void ClearHadPoints() { m_HadPoints = false; }
    bool BoundsDirty() const { return m_BoundsDirty; }
    const Vector3f& BoxMin() const { return m_BoxMin; }
    const Vector3f& BoxMax() const { return m_BoxMax; }

    TrailPointRing(const TrailPointRing&) = delete;
    TrailPointRing& operator=(const TrailPointRing&) = delete;

private:
    void DropOldest();

    SharedTrailPoints* m_Points;
    int32_t m_Newest = 0;
    int32_t m_Head = 0;
    int32_t m_Count = 0;
    bool m_BoundsDirty = true;
    bool m_HadPoints = false;
    Vector3f m_BoxMin;
    Vector3f m_BoxMax;
};

// Strip input of one trail: position 0 is the head (the transform's position), then the live
// points from the newest to the oldest; each with a width scale of 1, or 0 where the trail was not
// emitting. With three or more positions the oldest slides towards the second-oldest as it ages
// past its lifetime. out has room for Count() + 1 positions and widths.
void FillTrailStripPositions(const SharedTrailPoints& points, int32_t head, int32_t count, const Vector3f& current, bool emitting, float now,
    float lifetime, Vector3f* outPositions, float* outWidths);
