#pragma once
// What a wind zone gives the wind manager. No wind-zone component is stored in data; whatever adds
// zones (tests) derives from this, registers the zone with the manager and keeps it alive while it
// is listed. The zone's node unlinks itself when the zone goes.
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

class WindZone;

// One entry of the manager's intrusive zone list; the list's head has no zone.
struct WindZoneNode
{
    WindZoneNode* previous = nullptr;
    WindZoneNode* next = nullptr;
    WindZone* zone = nullptr;

    bool IsInList() const { return next != nullptr; }
    void RemoveFromList();
};

class WindZone
{
public:
    WindZone() { m_Node.zone = this; }
    WindZone(const WindZone&) = delete;
    WindZone& operator=(const WindZone&) = delete;

    // The zone's transform: its position and its forward (z) axis.
    virtual Matrix4x4f GetLocalToWorldMatrix() const = 0;
    // The layers whose particle systems the zone blows on.
    virtual uint32_t GetLayerBits() const = 0;
    // 0 directional, anything else spherical.
    virtual int32_t GetMode() const = 0;
    virtual float GetRadius() const = 0;
    virtual float GetWindMain() const = 0;
    virtual float GetWindTurbulence() const = 0;
    virtual float GetWindPulseMagnitude() const = 0;
    virtual float GetWindPulseFrequency() const = 0;

    WindZoneNode& GetNode() { return m_Node; }

protected:
    ~WindZone() { m_Node.RemoveFromList(); }

private:
    WindZoneNode m_Node;
};
