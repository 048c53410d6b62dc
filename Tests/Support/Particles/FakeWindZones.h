#pragma once
// A wind manager for tests: zones with settable fields, registered for the particle system while
// the scope lives.
//
//     orvan::test::FakeWindZones wind;
//     wind.Add().mode = 1;   // a spherical zone on every layer
#include <cstddef>
#include <deque>

#include "Runtime/ParticleSystem/ParticleWindZones.h"

namespace orvan::test
{
class FakeWindZone final : public IWind
{
public:
    uint32_t GetLayerBits() const override { return layerBits; }
    Matrix4x4f GetLocalToWorldMatrix() const override { return matrix; }
    int32_t GetMode() const override { return mode; }
    float GetRadius() const override { return radius; }
    float GetMainStrength() const override { return mainStrength; }
    float GetPulseMagnitude() const override { return pulseMagnitude; }
    float GetPulseFrequency() const override { return pulseFrequency; }

    uint32_t layerBits = 0xFFFFFFFFu;
    Matrix4x4f matrix = Matrix4x4f(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    int32_t mode = 0;
    float radius = 1.0f;
    float mainStrength = 1.0f;
    float pulseMagnitude = 0.0f;
    float pulseFrequency = 0.0f;
};

class FakeWindZones final : public WindManager
{
public:
    FakeWindZones() : m_Previous(GetWindManagerPtr()) { SetWindManager(this); }
    ~FakeWindZones() override { SetWindManager(m_Previous); }
    FakeWindZones(const FakeWindZones&) = delete;
    FakeWindZones& operator=(const FakeWindZones&) = delete;

    FakeWindZone& Add() { return m_Zones.emplace_back(); }
    size_t GetWindZoneCount() const override { return m_Zones.size(); }
    const IWind* GetWindZone(size_t index) const override { return index < m_Zones.size() ? &m_Zones[index] : nullptr; }

private:
    WindManager* m_Previous;
    std::deque<FakeWindZone> m_Zones;
};
}
