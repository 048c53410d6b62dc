/*
 * Lets scripts read and write the main, emission and external forces settings of a particle system
 * through native functions bound by name. Every call first resolves the script's view to its
 * native system: a setter raises when there is none, a getter falls back to zero, null or an
 * untouched output. Curve setters go through two clamping helpers and the other setters through
 * WriteModuleSetting. All three paths complete the pending update before they write and set
 * proceduralInvalid afterwards, while the getters here make no such wait.
 */
#include "Runtime/ParticleSystem/ParticleSystemModuleBindings.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Runtime/ParticleSystem/ParticleScriptingValues.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"

namespace
{
// Start speed uses this limit on both sides of zero, start size only as its upper end.
constexpr float kModuleValueLimit = 100000.0f;
// Kept above zero because ageing multiplies by the reciprocal of the lifetime; at this floor the
// reciprocal is about 10000.
constexpr float kMinStartLifetime = 0.0001f;
// Upper end for both emission rates, over time and over distance; their lower end is 0.
constexpr float kMaxEmissionRateValue = 10000000.0f;

// Null for a view without a live system. Getters test the result themselves, setters go through
// SetterSystem.
ParticleSystem* LiveSystem(ScriptingObjectRef view)
{
    return static_cast<ParticleSystem*>(GetCachedPtr(view));
}

// The system a setter writes; a view scripts made themselves has none.
ParticleSystem& SetterSystem(ScriptingObjectRef view)
{
    ParticleSystem* system = LiveSystem(view);
    // The return below dereferences the pointer, so this relies on the raise leaving the function.
    if (system == nullptr)
        RaiseNullReferenceExceptionMessage("Do not create your own module instances, get them from a ParticleSystem instance");
    return *system;
}

// Has to come before any write to the module settings, since the update's job reads them while it
// runs.
void CompletePendingUpdate(ParticleSystem& system)
{
    SyncParticleJobs(system, true);
}

// Writes a scalar, rebuilds the curve's fast form, then clamps both scalars; the pending update
// is completed before each step.
void SetCurveScalarClamped(ParticleSystem& system, MinMaxCurve& curve, float value, float low, float high)
{
    CompletePendingUpdate(system);
    curve.scalar = value;
    // Has to follow the scalar write, because the fast form is derived from the curve's current
    // values.
    MinMaxCurveRefreshPolynomialBit(curve);
    CompletePendingUpdate(system);
    // A start speed of 250000 ends up as 100000 here, and a start size of -2 as 0. The limits are
    // applied silently; the script gets no error.
    ClampCurveScalars(curve, low, high);
    system.state->proceduralInvalid = true;
}

// The whole-curve counterpart of SetCurveScalarClamped: the script's curve replaces the native
// one, then its scalars are brought into range.
void SetCurveFromScriptClamped(ParticleSystem& system, MinMaxCurve& curve, const void* managed, float low, float high)
{
    CompletePendingUpdate(system);
    // A null curve leaves the stored one as it is, but the clamp and the invalid mark below still
    // happen.
    if (managed != nullptr)
        MinMaxCurveFromScript(curve, *static_cast<const ScriptingMinMaxCurve*>(managed));
    CompletePendingUpdate(system);
    ClampCurveScalars(curve, low, high);
    system.state->proceduralInvalid = true;
}

// A plain write: after the pending update, whose job reads the settings while it runs.
template<class SettingWrite>
void WriteModuleSetting(ScriptingObjectRef view, SettingWrite&& write)
{
    // Resolved first, so a dead view raises before anything is waited for or written.
    ParticleSystem& system = SetterSystem(view);
    CompletePendingUpdate(system);
    // The callback gets the resolved system and must not keep it; range checks are up to the
    // callback or the method it calls.
    write(system);
    system.state->proceduralInvalid = true;
}

// Main module

void MainModule_SetLoop(ScriptingObjectRef view, bool value)
{
    WriteModuleSetting(view, [value](ParticleSystem& system) { system.SetLooping(value); });
}

// Replaces only the curve's scalar and leaves its other parts to the helper. The range is open at
// the top, so an infinite lifetime is accepted.
void MainModule_SetStartLifetimeMultiplier(ScriptingObjectRef view, float value)
{
    ParticleSystem& system = SetterSystem(view);
    SetCurveScalarClamped(system, system.modules->initial.startLifetime, value, kMinStartLifetime, std::numeric_limits<float>::infinity());
}

// Reads the scalar alone, whichever form the curve has. The 0 for a dead view lies below the
// smallest value the setter stores.
float MainModule_GetStartLifetimeMultiplier(ScriptingObjectRef view)
{
    ParticleSystem* system = LiveSystem(view);
    return system != nullptr ? system->modules->initial.startLifetime.scalar : 0.0f;
}

// Negative speeds are allowed: the speed multiplies the emission direction, so -5 sends particles
// the opposite way.
void MainModule_SetStartSpeedMultiplier(ScriptingObjectRef view, float value)
{
    ParticleSystem& system = SetterSystem(view);
    SetCurveScalarClamped(system, system.modules->initial.startSpeed, value, -kModuleValueLimit, kModuleValueLimit);
}

float MainModule_GetStartSpeedMultiplier(ScriptingObjectRef view)
{
    ParticleSystem* system = LiveSystem(view);
    return system != nullptr ? system->modules->initial.startSpeed.scalar : 0.0f;
}

// The X size is held in the startSize curve, the same one the multiplier functions below use.
// Negative scalars become 0.
void MainModule_SetStartSizeX(ScriptingObjectRef view, const void* curve)
{
    ParticleSystem& system = SetterSystem(view);
    SetCurveFromScriptClamped(system, system.modules->initial.startSize, curve, 0.0f, kModuleValueLimit);
}

// Writes the same curve as MainModule_SetStartSizeX, so whichever call comes last decides the
// scalar.
void MainModule_SetStartSizeXMultiplier(ScriptingObjectRef view, float value)
{
    ParticleSystem& system = SetterSystem(view);
    SetCurveScalarClamped(system, system.modules->initial.startSize, value, 0.0f, kModuleValueLimit);
}

float MainModule_GetStartSizeXMultiplier(ScriptingObjectRef view)
{
    ParticleSystem* system = LiveSystem(view);
    return system != nullptr ? system->modules->initial.startSize.scalar : 0.0f;
}

// A null gradient keeps the current colour, yet the update is still completed and the system still
// marked.
void MainModule_SetStartColor(ScriptingObjectRef view, const void* gradient)
{
    WriteModuleSetting(view, [gradient](ParticleSystem& system) {
        if (gradient != nullptr)
            MinMaxGradientFromScript(system.modules->initial.startColor, *static_cast<const ScriptingMinMaxGradient*>(gradient));
    });
}

// Hands out the stored number unchanged. A result of 0 can mean either a stored 0 or a dead view.
int32_t MainModule_GetSimulationSpace(ScriptingObjectRef view)
{
    ParticleSystem* system = LiveSystem(view);
    return system != nullptr ? system->readOnlyState->moveWithTransform : 0;
}

// Null in three cases: the view is dead, no custom space is set (id 0), or the id no longer
// resolves to an object.
ScriptingObjectRef MainModule_GetCustomSimulationSpace(ScriptingObjectRef view)
{
    ParticleSystem* system = LiveSystem(view);
    if (system == nullptr || system->readOnlyState->moveWithCustomTransform == 0)
        return nullptr;
    // The state holds an instance id rather than a pointer, so the object is looked up on each
    // call and may turn out to be gone.
    Object* space = InstanceIdToObject(system->readOnlyState->moveWithCustomTransform);
    return space != nullptr ? WrapperForObject(space) : nullptr;
}

// No clamp at this level; the value goes to the system's own setter as the script gave it.
void MainModule_SetSimulationSpeed(ScriptingObjectRef view, float value)
{
    WriteModuleSetting(view, [value](ParticleSystem& system) { system.SetSimulationSpeed(value); });
}

int32_t MainModule_GetScalingMode(ScriptingObjectRef view)
{
    ParticleSystem* system = LiveSystem(view);
    return system != nullptr ? system->readOnlyState->scalingMode : 0;
}

// Passed on unclamped. The particle passes treat a negative budget as 0.
void MainModule_SetMaxParticles(ScriptingObjectRef view, int32_t value)
{
    WriteModuleSetting(view, [value](ParticleSystem& system) { system.SetMaxNumParticles(value); });
}

int32_t MainModule_GetMaxParticles(ScriptingObjectRef view)
{
    ParticleSystem* system = LiveSystem(view);
    return system != nullptr ? system->GetMaxNumParticles() : 0;
}

// Emission module

void EmissionModule_SetEnabled(ScriptingObjectRef view, bool value)
{
    WriteModuleSetting(view, [value](ParticleSystem& system) { system.modules->emission.enabled = value; });
}

// With a dead view the output is not written, so the caller sees whatever it held before.
void EmissionModule_GetRateOverTime(ScriptingObjectRef view, void* out)
{
    ParticleSystem* system = LiveSystem(view);
    if (system != nullptr && out != nullptr)
        MinMaxCurveToScript(system->modules->emission.emissionData.rateOverTime, *static_cast<ScriptingMinMaxCurve*>(out));
}

// The rate is held between 0 and kMaxEmissionRateValue, so a negative rate emits nothing instead
// of reversing.
void EmissionModule_SetRateOverTime(ScriptingObjectRef view, const void* curve)
{
    ParticleSystem& system = SetterSystem(view);
    SetCurveFromScriptClamped(system, system.modules->emission.emissionData.rateOverTime, curve, 0.0f, kMaxEmissionRateValue);
}

void EmissionModule_GetRateOverDistance(ScriptingObjectRef view, void* out)
{
    ParticleSystem* system = LiveSystem(view);
    if (system != nullptr && out != nullptr)
        MinMaxCurveToScript(system->modules->emission.emissionData.rateOverDistance, *static_cast<ScriptingMinMaxCurve*>(out));
}

// Same path and same limits as the rate over time, on the separate distance curve.
void EmissionModule_SetRateOverDistance(ScriptingObjectRef view, const void* curve)
{
    ParticleSystem& system = SetterSystem(view);
    SetCurveFromScriptClamped(system, system.modules->emission.emissionData.rateOverDistance, curve, 0.0f, kMaxEmissionRateValue);
}

void EmissionModule_SetBurstCount(ScriptingObjectRef view, int32_t value)
{
    // Changes only how many bursts count, not the burst entries. A value of -3 becomes 0, and one
    // above kMaxNumBursts becomes that maximum.
    WriteModuleSetting(view, [value](ParticleSystem& system) {
        system.modules->emission.emissionData.burstCount = std::clamp<int32_t>(value, 0, ParticleSystemEmissionData::kMaxNumBursts);
    });
}

// External forces module

float ExternalForcesModule_GetMultiplier(ScriptingObjectRef view)
{
    const ParticleSystem* system = LiveSystem(view);
    return system != nullptr ? system->modules->externalForces.multiplier : 0.0f;
}
}

// Each name must match the script side's declaration exactly, with a slash before the nested
// module type and a double colon before the method, and each function's parameters must fit that
// declaration. A binding added above is unreachable from scripts until it is listed here.
void RegisterParticleSystemModuleBindings()
{
    RegisterInternalCall("OrvanEngine.ParticleSystem/MainModule::SetLoop", &MainModule_SetLoop);
    RegisterInternalCall("OrvanEngine.ParticleSystem/MainModule::SetStartLifetimeMultiplier", &MainModule_SetStartLifetimeMultiplier);
    RegisterInternalCall("OrvanEngine.ParticleSystem/MainModule::GetStartLifetimeMultiplier", &MainModule_GetStartLifetimeMultiplier);
    RegisterInternalCall("OrvanEngine.ParticleSystem/MainModule::SetStartSpeedMultiplier", &MainModule_SetStartSpeedMultiplier);
    RegisterInternalCall("OrvanEngine.ParticleSystem/MainModule::GetStartSpeedMultiplier", &MainModule_GetStartSpeedMultiplier);
    RegisterInternalCall("OrvanEngine.ParticleSystem/MainModule::SetStartSizeX", &MainModule_SetStartSizeX);
    RegisterInternalCall("OrvanEngine.ParticleSystem/MainModule::SetStartSizeXMultiplier", &MainModule_SetStartSizeXMultiplier);
    RegisterInternalCall("OrvanEngine.ParticleSystem/MainModule::GetStartSizeXMultiplier", &MainModule_GetStartSizeXMultiplier);
    RegisterInternalCall("OrvanEngine.ParticleSystem/MainModule::SetStartColor", &MainModule_SetStartColor);
    RegisterInternalCall("OrvanEngine.ParticleSystem/MainModule::GetSimulationSpace", &MainModule_GetSimulationSpace);
    RegisterInternalCall("OrvanEngine.ParticleSystem/MainModule::GetCustomSimulationSpace", &MainModule_GetCustomSimulationSpace);
    RegisterInternalCall("OrvanEngine.ParticleSystem/MainModule::SetSimulationSpeed", &MainModule_SetSimulationSpeed);
    RegisterInternalCall("OrvanEngine.ParticleSystem/MainModule::GetScalingMode", &MainModule_GetScalingMode);
    RegisterInternalCall("OrvanEngine.ParticleSystem/MainModule::SetMaxParticles", &MainModule_SetMaxParticles);
    RegisterInternalCall("OrvanEngine.ParticleSystem/MainModule::GetMaxParticles", &MainModule_GetMaxParticles);
    RegisterInternalCall("OrvanEngine.ParticleSystem/EmissionModule::SetEnabled", &EmissionModule_SetEnabled);
    RegisterInternalCall("OrvanEngine.ParticleSystem/EmissionModule::GetRateOverTime", &EmissionModule_GetRateOverTime);
    RegisterInternalCall("OrvanEngine.ParticleSystem/EmissionModule::SetRateOverTime", &EmissionModule_SetRateOverTime);
    RegisterInternalCall("OrvanEngine.ParticleSystem/EmissionModule::GetRateOverDistance", &EmissionModule_GetRateOverDistance);
    RegisterInternalCall("OrvanEngine.ParticleSystem/EmissionModule::SetRateOverDistance", &EmissionModule_SetRateOverDistance);
    RegisterInternalCall("OrvanEngine.ParticleSystem/EmissionModule::SetBurstCount", &EmissionModule_SetBurstCount);
    RegisterInternalCall("OrvanEngine.ParticleSystem/ExternalForcesModule::GetMultiplier", &ExternalForcesModule_GetMultiplier);
}
