#pragma once
// The per-view geometry pass of trail renderers, the trail side of the line pass: expired points
// are dropped first (a trail that dies out is told so), then every trail with live points gets a
// job that draws from its head through the points to the oldest, all in one chunk and one batch.
#include <cstdint>

#include "Runtime/Graphics/Lines/LineGeometryPass.h"

class TrailPointRing;

class TrailGeometrySource
{
public:
    virtual ~TrailGeometrySource() = default;
    // Implementations override every member; the base gives the answers of no trail: no parameters, no lifetime, nothing emitted.
    virtual LineGeometryRecord& GetTrailGeometryRecord() = 0;
    virtual LineParameters* GetTrailParameters() { return nullptr; }
    virtual TrailPointRing& GetTrailPoints() = 0;
    // The renderer's stored world matrix (its translation is the head of the trail).
    virtual Matrix4x4f GetTrailLocalToWorld() const { return {}; }
    virtual float GetTrailLifetime() const { return 0; }
    virtual bool GetTrailEmitting() const { return false; }
    virtual int32_t GetTrailInstanceID() const { return 0; }
    // The last point expired after the trail had points (the autodestruct moment).
    virtual void OnTrailDiedOut() {}
};

void PrepareTrailGeometryJobs(TrailGeometrySource* const* sources, int count, const LineGeometryView& view, float now);
