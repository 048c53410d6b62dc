#pragma once
// Advancing a system by a long time at once: only the last window in which particles still
// alive at the end can have been born is stepped; the part before it only advances the emission
// bookkeeping. Prewarm is such a run over time 0 of a looping system.
//
//     Simulate(system, kSimulateRestart | kSimulateFixedStep, 10.0f);   // cleared, then 10 s on
struct ParticleFrameTimes;
class ParticleSystem;

enum ParticleSimulateFlags : unsigned
{
    kSimulateFixedStep = 1u << 0,
    kSimulateRestart = 1u << 1,
};

struct SimulationWindow
{
    bool ok = false;
    // Unscaled seconds to step.
    float length = 0.0f;
};

// Leaves the system paused (unless the run found nothing could be alive: then it is cleared and
// its emission stopped).
void Simulate(ParticleSystem& system, unsigned flags, float t, const ParticleFrameTimes& times);
// The window for a run of x seconds with the given fixed step; sets the playback time and the
// emission accumulator to where the window starts.
SimulationWindow ComputeSimulationWindow(ParticleSystem& system, float x, float fixedStep);
// The longest chain of start lifetimes through the sub-emitters from base; 0 without any.
float SubEmitterChainLifetime(const ParticleSystem& system, float base);
// A restart that fills a looping system with prewarm set as if it had been running.
void Prewarm(ParticleSystem& system);
