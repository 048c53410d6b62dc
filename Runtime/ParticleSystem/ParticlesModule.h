#pragma once
#include "Runtime/Cameras/ParticleSystemInterface.h"

// The particle module: the engine's particle interface while it runs.
class alignas(16) ParticlesModule final : public IParticleSystem
{
public:
    void CompleteAllJobs() override;
};

// Made once and published as the engine's particle interface; freed and unpublished.
void CreateParticlesModule();
void DestroyParticlesModule();
