#pragma once
// The size modules: each frame they write a particle's current size from its start size, scaled
// by a curve over the particle's normalised age (SizeModule) or over its speed mapped into
// [0, 1] (SizeBySpeedModule), so their effect never accumulates. Kernels are chosen per curve
// from its evaluation kind.
#include <cstddef>

#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct ScriptParticle;

// Per-particle random stage offsets: one value per particle and module serves all three axes.
enum : uint32_t
{
    kSizeRandomOffset = 0x8D2C8431u,
    kSizeBySpeedRandomOffset = 0xF3857F6Fu,
};

class SizeModule : public ParticleSystemModule
{
public:
    explicit SizeModule(MemLabelId label);
    // Off, one curve for every axis, each curve the 0-to-1 ramp (particles grow from nothing).
    void Reset() override;

    static const char* GetTypeString() { return "SizeModule"; }
    // "enabled", "curve", "y", "z", "separateAxes"; every curve's polynomial bit is rebuilt after it.
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    MinMaxCurve x; // stored as "curve"
    MinMaxCurve y;
    MinMaxCurve z;
    bool separateAxes = false;
};

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    explicit SizeBySpeedModule(MemLabelId label);
    // As SizeModule, and the speeds 0 to 1 map onto the curves.
    void Reset() override;

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    // "enabled", "curve", "y", "z", "range", "separateAxes"; negative range ends become 0.
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    MinMaxCurve x; // stored as "curve"
    MinMaxCurve y;
    MinMaxCurve z;
    Vector2f range = Vector2f(0.0f, 1.0f); // speeds read at curve times 0 and 1
    bool separateAxes = false;
};

// The speed remap of a range: curve time = clamp(offset + speed * scale, 0, 1). A range shorter
// than 1e-9 takes its min as the scale.
struct SpeedRangeMap
{
    float scale;
    float offset;
};
SpeedRangeMap RangeToScaleOffset(const Vector2f& range);

// Current sizes of [first, end) from start sizes and the age curves (x only without 3D sizes).
void SizeModuleUpdate(const SizeModule& module, ParticleBuffer& buffer, size_t first, size_t end);
// Current sizes of [first, end) scaled by the speed curves; sizeAlreadyWritten scales the current
// size (SizeModule ran before), else the start size.
void SizeBySpeedModuleUpdate(const SizeBySpeedModule& module, ParticleBuffer& buffer, size_t first, size_t end, bool sizeAlreadyWritten);
// One particle's size multiplied by the module's value per axis (x alone unless threeAxes).
void SizeModuleEvaluateParticle(const SizeModule& module, const ScriptParticle& particle, bool threeAxes, float size[3]);
void SizeBySpeedModuleEvaluateParticle(const SizeBySpeedModule& module, const ScriptParticle& particle, bool threeAxes, float size[3]);
