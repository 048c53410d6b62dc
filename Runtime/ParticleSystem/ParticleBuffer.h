#pragma once
// The live particles of one particle system as a structure of arrays: one 16-byte aligned array
// per scalar channel, three (x, y, z) per vector channel, all of the particle count's length.
// Optional channels are switched on by their Enable operation and stay allocated. The buffer is
// shared by its system and the render jobs reading it; the last Release destroys it.
//
//     ParticleBuffer* buffer = ORVAN_NEW(ParticleBuffer, kMemParticles, kMemParticles);
//     buffer->Reserve(32);      // capacity first (exact, one allocation per present channel)
//     buffer->Resize(4);        // then the count; new elements are the caller's to fill
//     buffer->EnableSpeedModifier();
//     ParticleBuffer::Release(buffer, kMemParticles);
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/ParticleSystem/CollisionEventEntry.h"
#include "Runtime/ParticleSystem/ParticleTrailHistory.h"
#include "Runtime/ParticleSystem/ResizableBitSet.h"
#include "Runtime/ParticleSystem/ScriptParticle.h"

using ParticleFloatChannel = dynamic_array<float, 16>;
using ParticleUIntChannel = dynamic_array<uint32_t, 16>;

struct ParticleVectorChannel
{
    explicit ParticleVectorChannel(MemLabelId label) : x(label), y(label), z(label) {}
    ParticleFloatChannel x, y, z;
};

struct ParticleCustomDataChannel
{
    explicit ParticleCustomDataChannel(MemLabelId label) : x(label), y(label), z(label), w(label) {}
    ParticleFloatChannel x, y, z, w;
};

class ParticleBuffer
{
public:
    enum { kMaxBirthEmitCarry = 2, kCustomDataStreams = 2 };

    explicit ParticleBuffer(MemLabelId label);
    ParticleBuffer(const ParticleBuffer&) = delete;
    ParticleBuffer& operator=(const ParticleBuffer&) = delete;

    size_t GetParticleCount() const { return position.x.size(); }
    size_t GetCapacity() const { return position.x.capacity(); }

    void Resize(size_t count);
    void Reserve(size_t capacity);
    void CopyParticle(size_t dst, size_t src);

    void EnableRotationAxis();
    void EnableAngularVelocity();
    void EnableCurrentSize();
    void Enable3DRotation();
    void Enable3DSize();
    void EnableInheritedEmitterVelocity();
    void EnableNoiseTotal();
    void EnableNoiseCurrent();
    void EnableSpeedModifier();
    void EnableLightSelection();
    void EnableTrailHistory();
    void EnableRibbonGroupId();
    void EnableCustomData(int stream);
    void SetCollisionEventsEnabled(bool value);
    void SetTriggerInsideTracking(bool on);
    void SetBirthEmitCarryCount(int count);

    // Particles [first, first + count); nothing for count < 1.
    void CopyToScriptParticles(ScriptParticle* records, int count, int first) const;
    void CopyFromScriptParticles(const ScriptParticle* records, int count, int first);

    void Retain() { referenceCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the holder that drops the last one destroys and frees the buffer.
    static void Release(ParticleBuffer*& buffer, MemLabelId label);

    MemLabelId label;
    ParticleVectorChannel position;
    ParticleVectorChannel velocity;
    ParticleVectorChannel moduleVelocity;
    ParticleVectorChannel inheritedEmitterVelocity;
    ParticleVectorChannel rotationAxis;
    ParticleVectorChannel rotation; // radians; z always
    ParticleVectorChannel angularVelocity; // radians per second
    ParticleVectorChannel size; // x always
    ParticleVectorChannel currentSize;
    ParticleUIntChannel color;
    ParticleUIntChannel randomSeed;
    ParticleUIntChannel ribbonGroupId;
    ParticleFloatChannel lifePercent;
    ParticleFloatChannel startLifetimeReciprocal;
    ParticleVectorChannel noiseTotal;
    ParticleVectorChannel noiseCurrent;
    ParticleFloatChannel speedModifier;
    ParticleFloatChannel birthEmitCarry[kMaxBirthEmitCarry];
    ResizableBitSet lightSelected;
    dynamic_array<CollisionEventEntry> collisionEvents;
    dynamic_array<uint32_t> triggerInsideList;
    dynamic_array<uint32_t> triggerOutsideList;
    dynamic_array<uint32_t> triggerEnterList;
    dynamic_array<uint32_t> triggerExitList;
    ResizableBitSet triggerInside;
    ParticleTrailHistory trailHistory;
    uint64_t trailVertexCount = 0;
    ParticleCustomDataChannel customData[kCustomDataStreams];

    bool usesRotationAxis = false;
    bool usesAngularVelocity = false;
    bool usesCurrentSize = false;
    bool uses3DRotation = false;
    bool uses3DSize = false;
    bool usesInheritedEmitterVelocity = false;
    bool usesNoiseTotal = false;
    bool usesNoiseCurrent = false;
    bool usesSpeedModifier = false;
    bool usesLightSelection = false;
    bool usesTrailHistory = false;
    bool usesCustomData[kCustomDataStreams] = {false, false};
    bool recordsCollisionEvents = false;
    bool tracksTriggerInside = false;
    bool usesRibbonGroupId = false;
    int32_t birthEmitCarryCount = 0;
    std::atomic<int32_t> referenceCount{1};

private:
    // Calls f on every present per-particle array (the ones Resize, Reserve and CopyParticle
    // visit), in the order Resize sets lengths.
    template<class F>
    void ForEachPresentArray(F&& f);
};
