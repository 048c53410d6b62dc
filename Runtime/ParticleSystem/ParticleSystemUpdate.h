#pragma once
// The per-frame update of particle systems: time stepping with sub-steps and backlog steps,
// emission, the particle passes and the end-of-frame stop sweep.
#include <cstddef>
#include <cstdint>

class ParticleSystem;
class ParticleSystemManager;

// The clocks one frame's update reads, gathered once on the main thread.
struct ParticleFrameTimes
{
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float unscaledFixedDeltaTime = 0.02f;
    float maximumParticleTimestep = 0.03f;
    double now = 0.0;
    bool gamePlaying = true;
};

enum ParticleUpdateFlags : uint32_t
{
    kParticleUpdateFixedStep = 1u << 0,
    kParticleUpdateProcedural = 1u << 1,
};

// The times of the loaded time manager (the defaults without one).
ParticleFrameTimes GatherParticleFrameTimes();

// Fixed step: the fixed time step while playing, else 0.02. Otherwise dt split into equal
// sub-steps no longer than the maximum particle time step.
float GetStepDeltaTime(bool useFixedStep, bool unscaled, float dt, const ParticleFrameTimes& times);
// Advances one system by dt (already 0 when it is not playing); returns the number of steps run.
int UpdateSystem(ParticleSystem& system, float dt, uint32_t flags, const ParticleFrameTimes& times);
// Adds up to count particles at loop time t: within the budget, or replacing the oldest slots in
// ring buffer mode; returns how many were written.
size_t EmitParticles(ParticleSystem& system, size_t count, float t);
// Ages and moves particles [0, count) by dt and removes the ones whose life is over.
void SimulateParticles(ParticleSystem& system, float dt);

// Every listed system's update.
void ParticleSystemUpdateAll(ParticleSystemManager& manager, const ParticleFrameTimes& times);
// Stops the systems whose last particle died after emission stopped and runs their stop actions.
void ParticleSystemStopSweep(ParticleSystemManager& manager, const ParticleFrameTimes& times);

// The player-loop entries (PreLateUpdate and PostLateUpdate).
void ParticleSystemBeginUpdateAll();
void ParticleSystemEndUpdateAll();
