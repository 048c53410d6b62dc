/*
 * Builds the modules of one particle system with a single memory label and resets them through
 * their shared base interface. Both lists follow the declaration order of the class, which is the
 * order construction takes whatever the initialiser list says.
 */
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

ParticleSystemModules::ParticleSystemModules(MemLabelId label)
    : initial(label)
    , shape(label)
    , emission(label)
    , size(label)
    , rotation(label)
    , color(label)
    , uv(label)
    , velocity(label)
    , inheritVelocity(label)
    , force(label)
    , externalForces(label)
    , clampVelocity(label)
    , noise(label)
    , sizeBySpeed(label)
    , rotationBySpeed(label)
    , colorBySpeed(label)
    , collision(label)
    , trail(label)
    , trigger(label)
    , sub(label)
    , lights(label)
    , customData(label)
{
}

void ParticleSystemModules::Reset()
{
    // A module added to the class must be added here by hand too, or it keeps its old settings
    // through a reset.
    for (IParticleSystemProperties* module : std::initializer_list<IParticleSystemProperties*>{&initial, &shape, &emission, &size,
             &rotation, &color, &uv, &velocity, &inheritVelocity, &force, &externalForces, &clampVelocity, &noise, &sizeBySpeed,
             &rotationBySpeed, &colorBySpeed, &collision, &trail, &trigger, &sub, &lights, &customData})
        module->Reset();
}

