#pragma once
// How other engine parts reach the particle system without depending on it: through the
// interface the particle module publishes while it runs (GetParticleSystemInterface).
class IParticleSystem
{
public:
    virtual ~IParticleSystem() = default;
    // Implementations override every member; the base gives the answer of no particle module: no job to complete.
    // Completes the pending update job of every listed particle system, so their particle data can
    // be read.
    virtual void CompleteAllJobs() {}
};
