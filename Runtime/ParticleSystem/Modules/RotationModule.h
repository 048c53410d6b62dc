#pragma once
// The rotation modules: every step they add an angular velocity to each particle, from curves over
// its normalised age (RotationModule) or over its speed mapped into [0, 1] (RotationBySpeedModule).
// The initial pass zeroes the angular velocity first, so nothing builds up across steps. Values are
// radians per second; a particle's direction sign comes from its seed and the initial module's
// "randomizeRotationDirection".
#include <cstddef>

#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/Kernels/ParticleLane4.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;

// Per-particle random stage offsets.
enum : uint32_t
{
    kRotationDirectionSignOffset = 0xFF2BB1A4u,
    kRotationRandomOffset = 0x6AED452Eu,
    kRotationBySpeedRandomOffset = 0xDEC4AEA1u,
};

// π/4: the default turn of 45 degrees per second about z.
inline const float kDefaultRotationSpeed = std::bit_cast<float>(0x3F490FDBu);

class RotationModule : public ParticleSystemModule
{
public:
    explicit RotationModule(MemLabelId label);
    // Off, z only at π/4 per second, x and y constant 0.
    void Reset() override;

    static const char* GetTypeString() { return "RotationModule"; }
    // "enabled", "x", "y", "curve", "separateAxes"; every curve's polynomial bit is rebuilt after it.
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z; // stored as "curve"; the only curve without separate axes
    bool separateAxes = false;
};

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    explicit RotationBySpeedModule(MemLabelId label);
    // As RotationModule, and the speeds 0 to 1 map onto the curves.
    void Reset() override;

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    // "enabled", "x", "y", "curve", "separateAxes", "range" (range after the flag, unlike the size
    // by speed module); negative range ends become 0.
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z; // stored as "curve"
    bool separateAxes = false;
    Vector2f range = Vector2f(0.0f, 1.0f);
};

// Adds sign × curve(age) to the angular velocity of [first, end); direction is
// "randomizeRotationDirection" in every lane. Nothing without rotation channels.
void RotationModuleUpdate(const RotationModule& module, ParticleBuffer& buffer, const Lane4& direction, size_t first, size_t end);
// Adds sign × curve(remapped speed) to the angular velocity of [first, end).
void RotationBySpeedModuleUpdate(const RotationBySpeedModule& module, ParticleBuffer& buffer, const Lane4& direction, size_t first, size_t end);
// Adds the rotation turned since birth to every particle of the buffer (the closed form used when
// particles are rebuilt from their ages).
void RotationModuleIntegrate(const RotationModule& module, ParticleBuffer& buffer, const Lane4& direction);
