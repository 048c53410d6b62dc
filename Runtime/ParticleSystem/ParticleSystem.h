#pragma once
// The component that owns one particle effect on a GameObject: its main settings, its playback
// state, its module block and its particle storage. Systems that need frame updates are listed
// with the particle system manager.
//
//     ParticleSystem* system = gameObject.QueryComponent<ParticleSystem>();
//     system->Play(true);          // restarts from time 0 when restartOnPlay is set
//     system->Stop(true);          // stops emitting; the sweep stops it when the last particle dies
#include <cstdint>

#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

class ParticleBuffer;
class ParticleSystemModules;
class ParticleSystemReadOnlyState;

enum ParticleSystemStopAction : int32_t
{
    kNoStopAction = 0,
    kDeactivateOnStop = 1,
    kDestroyOnStop = 2,
    kNotifyOnStop = 3,
};

enum ParticleSystemCullingMode : int32_t
{
    kCullLoopingOnly = 0,
    kCullAndCatchUp = 1,
    kCullAndFreeze = 2,
    kNeverCull = 3,
};

enum ParticleSystemRingBufferMode : int32_t
{
    kRingBufferOff = 0,
    kRingBufferHold = 1,
    kRingBufferLoop = 2,
};

class ParticleSystem : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(ParticleSystem)
public:
    ParticleSystem(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystem() override;
    void CleanupBeforeDestroy() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ResetWithContext() override;
    void Deactivate(DeactivateReason reason) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Playback.
    void Play(bool prewarmAllowed);
    void Stop(bool keepParticles);
    void Pause();
    void Clear();
    bool IsPlaying() const;
    bool IsAlive() const;
    // Whether a culled system has outlived its particles by the time now.
    bool IsCulledAndDead(double now) const;

    // Every restart: a fresh automatic seed and the modules' generators re-seeded.
    void Reseed();
    // The start delay at normalised time 0 with the seed's first random value.
    void EvaluateStartDelay();

    size_t GetParticleCount() const;
    // Stored unchanged, also outside the duration.
    void SetTime(float value) { state->time = value; }
    float GetTime() const { return state->time; }
    float GetSimulationSpeed() const;
    // Clamped to 0..100.
    void SetSimulationSpeed(float value);
    bool GetLooping() const;
    void SetLooping(bool value);
    float GetDuration() const;
    int32_t GetMaxNumParticles() const;
    // Clamped below at 0.
    void SetMaxNumParticles(int32_t value);

    ParticleBuffer* particles = nullptr;
    ParticleSystemReadOnlyState* readOnlyState = nullptr;
    ParticleSystemState* state = nullptr;
    ParticleSystemModules* modules = nullptr;
    int32_t collisionQuality = 0;
    int32_t collisionQueryInterval = 0;
    int32_t collisionQueryCountdown = 0;
    int32_t collisionQueryBudget = 0;
    int32_t activeIndex = -1;
    bool hasPendingJob = false;
    JobGroupHandle updateFence;

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void FreeParts();
};

// Adds a renderer to the system's GameObject when it has none; a refusal is logged as a message.
void EnsureParticleSystemRenderer(ParticleSystem& system);

// The manager's current frame time, 0 without a clock.
double ParticleSystemNow();
