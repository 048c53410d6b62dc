#pragma once
// The stages' plain particle emitter: a world-space system with the shape off and start speed 0, of one size and
// lifetime and a fixed seed, drawn with the sample sprite material.
#include <cstdint>

class GameObject;
class ParticleSystem;

namespace orvan::sample
{
class SampleFileBuilder;

// The system at systemLocalID and its renderer at rendererLocalID, both on the object; null when the system cannot be
// made.
ParticleSystem* AddStillWorldParticles(SampleFileBuilder& file, GameObject& gameObject, int64_t systemLocalID, int64_t rendererLocalID,
    int32_t seed, float size, float lifetime);
}
