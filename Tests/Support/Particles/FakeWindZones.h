/*
 * Each added zone is stored in the scope's own deque and handed to the scope's own manager. The
 * getters read the public fields on every call, so a test can change a zone after adding it.
 * Teardown drops the zones first, then puts back the manager found at construction.
 */
#pragma once
// Wind zones for tests: zones with settable fields in a wind manager of their own, which answers
// GetWindManager while the scope lives.
//
//     orvan::test::FakeWindZones wind;
//     wind.Add().mode = 1;   // a spherical zone on every layer
#include <cstddef>
#include <deque>

#include "Runtime/Wind/WindManager.h"

namespace orvan::test
{
class FakeWindZone final : public WindZone
{
public:
    ~FakeWindZone() = default;
    Matrix4x4f GetLocalToWorldMatrix() const override { return matrix; }
    uint32_t GetLayerBits() const override { return layerBits; }
    int32_t GetMode() const override { return mode; }
    float GetRadius() const override { return radius; }
    float GetWindMain() const override { return mainStrength; }
    float GetWindTurbulence() const override { return turbulence; }
    float GetWindPulseMagnitude() const override { return pulseMagnitude; }
    float GetWindPulseFrequency() const override { return pulseFrequency; }

    uint32_t layerBits = 0xFFFFFFFFu;
    Matrix4x4f matrix = Matrix4x4f(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    int32_t mode = 0;
    float radius = 1.0f;
    float mainStrength = 1.0f;
    float turbulence = 0.0f;
    float pulseMagnitude = 0.0f;
    float pulseFrequency = 0.0f;
};

class FakeWindZones
{
public:
    // Members initialise in declaration order, so the earlier manager is read before m_Manager is
    // constructed; keep m_Previous declared first.
    FakeWindZones() : m_Previous(GetWindManager()), m_Manager(kMemWind) {}
    ~FakeWindZones()
    {
        m_Zones.clear();
        SetWindManager(m_Previous);
    }
    FakeWindZones(const FakeWindZones&) = delete;
    FakeWindZones& operator=(const FakeWindZones&) = delete;

    FakeWindZone& Add()
    {
        FakeWindZone& zone = m_Zones.emplace_back();
        m_Manager.AddZone(zone);
        return zone;
    }
    WindManager& Manager() { return m_Manager; }

private:
    IWind* m_Previous;
    WindManager m_Manager;
    // A deque's emplace_back leaves references to existing elements valid, which the references
    // returned by Add rely on; a vector could move the zones as it grows.
    std::deque<FakeWindZone> m_Zones;
};
}
