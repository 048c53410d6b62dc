#pragma once
// The per-view geometry pass of trail renderers, the trail side of the line pass: expired points
// are dropped first (a trail that dies out is told so), then every trail with live points gets a
// job that draws from its head through the points to the oldest, all in one chunk and one batch.
#include <cstdint>

#include "Runtime/Graphics/Lines/LineGeometryPass.h"
#include "Runtime/Graphics/Lines/TrailPointRing.h"

// The trail's points and the record of its drawn geometry are kept here, as the line source keeps
// its record: the pass reads them without a call.
class TrailGeometrySource
{
public:
    explicit TrailGeometrySource(MemLabelId label) : m_Points(label) {}
    virtual ~TrailGeometrySource() = default;
    LineGeometryRecord& GetTrailGeometryRecord() { return m_Geometry; }
    TrailPointRing& GetTrailPoints() { return m_Points; }
    // Implementations override the rest; the base gives the answers of no trail: no parameters, no lifetime, nothing emitted.
    virtual LineParameters* GetTrailParameters() { return nullptr; }
    // The renderer's stored world matrix (its translation is the head of the trail).
    virtual Matrix4x4f GetTrailLocalToWorld() const { return {}; }
    virtual float GetTrailLifetime() const { return 0; }
    virtual bool GetTrailEmitting() const { return false; }
    virtual int32_t GetTrailInstanceID() const { return 0; }
    // The last point expired after the trail had points (the autodestruct moment).
    virtual void OnTrailDiedOut() {}

protected:
    TrailPointRing m_Points;
    LineGeometryRecord m_Geometry;
};

void PrepareTrailGeometryJobs(TrailGeometrySource* const* sources, int count, const LineGeometryView& view, float now);
