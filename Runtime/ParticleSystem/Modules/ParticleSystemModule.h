#pragma once
// The base of every particle property holder (modules, the main settings, emission data and
// bursts) and of the modules: a reset to defaults, then the module's "enabled" byte.
#include <atomic>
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
// The warning that a module kind has no effect yet.
void ReportUnsupportedModule(const char* moduleName);

// A module whose simulation has not landed yet: it keeps its settings and, the first time data
// enables it in this process, says once that it has no effect.
template<class TModule>
class ParticleSystemModuleShell : public ParticleSystemModule
{
public:
    explicit ParticleSystemModuleShell(MemLabelId) { enabled = false; }
    // Shells without members of their own have nothing more to reset.
    void Reset() override { enabled = false; }

    static const char* GetTypeString() { return TModule::kName; }
    // Only the flag is stored until the module's own settings land; the node keeps the class name.
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        TransferEnabled(enabled, transfer);
    }

    // True when this call posted the notice.
    bool ReportIfEnabled() const
    {
        static std::atomic<bool> s_Reported{false};
        if (!enabled || s_Reported.exchange(true))
            return false;
        ReportUnsupportedModule(TModule::kName);
        return true;
    }
};
