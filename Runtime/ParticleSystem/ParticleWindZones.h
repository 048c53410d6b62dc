#pragma once
// What the particle system reads of wind zones: the wind manager's zones in its order, each with
// its layer bits, matrix, mode, radius and strengths. The wind manager registers itself here while
// it exists; without one no wind acts.
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

class IWind
{
public:
    virtual ~IWind() = default;
    virtual uint32_t GetLayerBits() const = 0;
    virtual Matrix4x4f GetLocalToWorldMatrix() const = 0;
    virtual int32_t GetMode() const = 0; // 0 directional, 1 spherical
    virtual float GetRadius() const = 0;
    virtual float GetMainStrength() const = 0;
    virtual float GetPulseMagnitude() const = 0;
    virtual float GetPulseFrequency() const = 0;
};

class WindManager
{
public:
    virtual ~WindManager() = default;
    virtual size_t GetWindZoneCount() const = 0;
    virtual const IWind* GetWindZone(size_t index) const = 0;
};

// Null while no wind manager exists.
WindManager* GetWindManagerPtr();
void SetWindManager(WindManager* manager);
