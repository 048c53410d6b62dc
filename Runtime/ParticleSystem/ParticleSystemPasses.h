#pragma once
// What one simulation step does to a system's particles (age, move, remove the dead, rotate),
// how new particles enter the buffer (reservation within the budget, start values, the part of
// the step they have already lived, ring-buffer replacement), and the render-time colour pass.
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

class ParticleBuffer;
class ParticleSystem;
class ParticleSystemModules;

struct EmissionReservation
{
    size_t alignedStart;
    size_t first;
    size_t granted;
};

// Room for up to requested new particles from a 4-aligned index; the count becomes the padded size.
EmissionReservation ReserveForEmission(ParticleSystem& system, size_t requested);
// How new particles start: the emission state whose interval and accumulator spread the rate
// particles over the step, the emission matrix, the emitter velocity (the emitter's travel is
// taken back out of earlier-born particles), the normalised start and end of the step, its
// length, the sub-steps of the update still to come, how many of the particles are rate
// particles, and whether the shape writes rotation axes.
struct NewParticleEmission
{
    const EmissionState& emission;
    Matrix4x4f matrix = kParticleIdentityMatrix;
    Vector3f emitterVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    float start = 0.0f;
    float end = 0.0f;
    float stepLen = 0.0f;
    float pendingSteps = 0.0f;
    size_t rateCount = 0;
    bool writeRotationAxes = true;
};
// Start values, shape placement and the part of the step already lived for the granted particles
// from alignedStart; those already dead are dropped. Returns how many are left.
size_t InitializeNewParticles(ParticleSystem& system, size_t alignedStart, size_t granted, const NewParticleEmission& emission);
// Emits count particles at loop time 'time', the first rateCount of them spread over the step of
// stepLen, with pendingSteps sub-steps of this update still to come; returns how many were added.
size_t EmitParticles(ParticleSystem& system, size_t rateCount, size_t count, float time, float stepLen, float pendingSteps);
// The particle's direction scaled by the start speed at normalised time t with its own draw.
void ApplyStartSpeed(ParticleSystem& system, size_t particle, float t);
// Closes the alignment gap and applies the ring-buffer replacement above maxParticles.
void PlaceNewParticles(ParticleSystem& system, size_t alignedStart, size_t first, size_t emitted, size_t maxParticles);
// Ages, moves and rotates particles [first, count) and removes the dead ones by the ring-buffer
// mode; killCounter, when given, goes down by one per removal (not below 0).
void IntegrateParticles(ParticleSystem& system, size_t first, float dt, size_t* killCounter);
// One simulation step over [first, end): the module passes around IntegrateParticles.
void SimulateRange(ParticleSystem& system, size_t first, size_t end, float dt);
// The size modules over [first, end): size, size by speed, noise; they write the current sizes.
void ParticleSystemSizePass(ParticleSystem& system, size_t first, size_t end);
// Whether a module needs current sizes within each step.
bool SizeNeededDuringSimulation(const ParticleSystem& system);

// The colours the renderer draws: the start colours, converted from sRGB to linear when the
// frame is rendered in linear space.
void ParticleSystemRenderModulePass(const ParticleSystemModules& modules, const ParticleBuffer& particles, uint32_t* colors,
    bool linearColorSpace);
// One sRGB colour byte in linear space, with the pass's power approximation.
uint8_t LinearColorByte(uint8_t value);
