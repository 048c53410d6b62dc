#pragma once
// The base of every particle property holder (modules, the main settings, emission data and
// bursts) and of the modules: a reset to defaults, then the module's "enabled" byte.
#include <initializer_list>

#include "Runtime/Math/Random.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"

class IParticleSystemProperties
{
public:
    virtual void Reset() = 0;
    virtual ~IParticleSystemProperties() = default;
};

class ParticleSystemModule : public IParticleSystemProperties
{
public:
    bool enabled = false;
};

// Construction and reset value of module curves and colours: Constant 1.0, white.
void ResetModuleCurves(std::initializer_list<MinMaxCurve*> curves, float value = 1.0f);
void ResetModuleGradients(std::initializer_list<MinMaxGradient*> gradients);
// Every lane of a module's four-lane generator seeded 0 (not the staggered seeds of
// SeedRandomGenerator4, which the modules take when their system seeds them).
void SeedModuleLanesWithZero(RandomGenerator4& random);
