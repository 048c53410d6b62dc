#pragma once
// The process-wide registry of wind zones: the summed wind force at a box (with turbulence and a
// time-varying pulse) and the summed direction of the zones of one mode. It exists from runtime
// initialisation to cleanup and is reached through GetWindManager.
#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Wind/WindZone.h"

class GameObject;

class IWind
{
public:
    // Force in x, y, z and turbulence in w.
    virtual Vector4f ComputeWindForce(const AABB& bounds) const = 0;
    virtual Vector3f ComputeZoneDirections(const AABB& bounds, int32_t mode) const = 0;
    virtual const WindZoneNode& GetZoneList() const = 0;
    virtual WindZoneNode* GetZoneNode(GameObject& gameObject) = 0;

protected:
    ~IWind() = default;
};

class WindManager final : public IWind
{
public:
    explicit WindManager(MemLabelId label);
    ~WindManager();
    WindManager(const WindManager&) = delete;
    WindManager& operator=(const WindManager&) = delete;

    Vector4f ComputeWindForce(const AABB& bounds) const override;
    Vector3f ComputeZoneDirections(const AABB& bounds, int32_t mode) const override;
    const WindZoneNode& GetZoneList() const override { return m_Zones; }
    WindZoneNode* GetZoneNode(GameObject& gameObject) override;

    // Appends the zone to the list (a listed zone moves to the end).
    void AddZone(WindZone& zone);

private:
    WindZoneNode m_Zones;
};

// The wind of one zone at a box and a time: force (x, y, z) and turbulence (w).
Vector4f WindZoneForce(const WindZone& zone, const AABB& bounds, float time);
// False when a spherical zone does not reach the box; else its direction and main strength.
bool WindZoneDirection(const WindZone& zone, const AABB& bounds, Vector3f& direction, float& strength);
// Seconds since the current level was loaded, as the zones' pulse counts them.
float GetWindTime();

// Null before runtime initialisation and after cleanup.
IWind* GetWindManager();
void SetWindManager(IWind* wind);
