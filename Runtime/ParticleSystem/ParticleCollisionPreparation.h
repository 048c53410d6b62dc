#pragma once
// The main-thread gathering the collision and trigger passes of an update rely on, and the scope
// in which a system's passes see the context of the update that runs them.
class ParticleSystem;
class ParticleUpdateContext;

// The collision planes, the physics scenes, the query budget of this update and the trigger
// colliders, resolved here so the update job looks no object up.
void PrepareCollisionAndTriggers(ParticleUpdateContext& context, ParticleSystem& system);

class ActiveUpdateContextScope
{
public:
    ActiveUpdateContextScope(ParticleSystem& system, const ParticleUpdateContext& context);
    ~ActiveUpdateContextScope();
    ActiveUpdateContextScope(const ActiveUpdateContextScope&) = delete;
    ActiveUpdateContextScope& operator=(const ActiveUpdateContextScope&) = delete;

private:
    ParticleSystem& m_System;
    const ParticleUpdateContext* m_Previous;
};
