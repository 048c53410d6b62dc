/*
 * Converts curve and gradient settings between the managed structs that scripts pass and the
 * native MinMaxCurve and MinMaxGradient. The mode decides which fields are read or written; the
 * rest mostly keep what they held before. Curves and gradients are reached through a native
 * pointer in the managed object's first field, and their content is assigned rather than that
 * pointer shared. The way back to scripts, for curves, also needs the managed AnimationCurve
 * class, which comes from a class record built on first use.
 */
#include "Runtime/ParticleSystem/ParticleScriptingValues.h"

#include "Runtime/Math/AnimationCurveScripting.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassRegistry.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"

namespace
{
// Layout of the class record. The entry table below places each class pointer by its offset in
// this struct, so the two must change together.
struct ParticleCurveScriptingClasses
{
    ScriptingClassPtr animationCurve = nullptr;
};

// The entry is optional, so CurveToScript has to cope with a null class. Another entry also needs
// a field in the struct and a higher count in BuildParticleCurveRecord.
const ScriptingClassRecordEntry kParticleCurveEntries[] = {
    {kOptionalClassEntry, "OrvanEngine", "AnimationCurve", nullptr, offsetof(ParticleCurveScriptingClasses, animationCurve)},
};

void* gParticleCurveRecord = nullptr;

void BuildParticleCurveRecord()
{
    BuildScriptingClassRecord(gParticleCurveRecord, sizeof(ParticleCurveScriptingClasses), "OrvanEngine.CoreModule.dll",
        kParticleCurveEntries, 1);
}

void ReleaseParticleCurveRecord()
{
    ReleaseScriptingClassRecord(gParticleCurveRecord);
}

ScriptingClassPtr ManagedAnimationCurveClass()
{
    // The record must exist before the cast below reads it; while it does, calls go straight to
    // the stored class.
    if (gParticleCurveRecord == nullptr)
    {
        BuildParticleCurveRecord();
        RegisterScriptingClassRecord(&BuildParticleCurveRecord, &ReleaseParticleCurveRecord);
    }
    return static_cast<const ParticleCurveScriptingClasses*>(gParticleCurveRecord)->animationCurve;
}

// The native record a managed curve or gradient owns (its first field), or null.
void* OwnedNativeRecord(ScriptingObjectRef managed)
{
    if (managed == nullptr)
        return nullptr;
    // The field is found by offset alone, so the native pointer must directly follow the object
    // header in the managed class.
    return *reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(managed) + kScriptingObjectHeaderSize);
}

void CurveFromScript(AnimationCurve& target, ScriptingObjectRef managed)
{
    if (const auto* source = static_cast<const AnimationCurve*>(OwnedNativeRecord(managed)))
    {
        // The managed object keeps its own record; only the content goes to the target.
        target = *source;
        return;
    }
    // With this one key the curve is constant at 1, so the multiplier alone decides the value.
    const Keyframe key(0.0f, 1.0f);
    target.Assign(&key, 1);
}

// A new managed curve, its constructor not run, owning a copy of the curve.
ScriptingObjectRef CurveToScript(const AnimationCurve& curve)
{
    ScriptingClassPtr klass = ManagedAnimationCurveClass();
    ScriptingObjectRef managed = klass != nullptr ? NewScriptingObject(klass) : nullptr;
    if (managed == nullptr)
        return nullptr;
    // No constructor has filled the native field, so it is written here, at the same offset from
    // which OwnedNativeRecord reads it back.
    AnimationCurve* copy = CreateAnimationCurve(nullptr, 0);
    *copy = curve;
    *reinterpret_cast<AnimationCurve**>(reinterpret_cast<uint8_t*>(managed) + kScriptingObjectHeaderSize) = copy;
    return managed;
}

void GradientFromScript(Gradient& target, ScriptingObjectRef managed)
{
    if (const auto* source = static_cast<const Gradient*>(OwnedNativeRecord(managed)))
        target = *source;
    else
        target = Gradient();
}
}

// Copies just the fields the mode uses. A mode outside the four listed is still stored as the
// state, while curves and scalars stay as they were.
void MinMaxCurveFromScript(MinMaxCurve& curve, const ScriptingMinMaxCurve& managed)
{
    curve.minMaxState = static_cast<uint16_t>(managed.mode);
    switch (managed.mode)
    {
    case kMinMaxStateTwoCurves:
        CurveFromScript(MinMaxCurveGetOrCreateMinCurve(curve)->curve, managed.minCurve);
        CurveFromScript(MinMaxCurveGetOrCreateCurve(curve)->curve, managed.maxCurve);
        // scalar has two roles: multiplier of the curves here, upper or only constant in the
        // constant modes below.
        curve.scalar = managed.curveMultiplier;
        break;
    case kMinMaxStateCurve:
        CurveFromScript(MinMaxCurveGetOrCreateCurve(curve)->curve, managed.maxCurve);
        curve.scalar = managed.curveMultiplier;
        break;
    case kMinMaxStateTwoConstants:
        curve.minScalar = managed.minConstant;
        curve.scalar = managed.maxConstant;
        break;
    case kMinMaxStateConstant:
        curve.scalar = managed.maxConstant;
        break;
    default:
        break;
    }
    // Comes last because the bit depends on the curves just written.
    MinMaxCurveRefreshPolynomialBit(curve);
}

// Fields the state does not use are left as the caller had them, so the caller should initialise
// the struct.
void MinMaxCurveToScript(const MinMaxCurve& curve, ScriptingMinMaxCurve& managed)
{
    managed.mode = curve.minMaxState;
    switch (curve.minMaxState)
    {
    case kMinMaxStateTwoConstants:
        managed.minConstant = curve.minScalar;
        managed.maxConstant = curve.scalar;
        break;
    case kMinMaxStateConstant:
        // A single constant has no lower end to report, so minConstant gets 0 rather than stale
        // data.
        managed.minConstant = 0.0f;
        managed.maxConstant = curve.scalar;
        break;
    case kMinMaxStateCurve:
        managed.curveMultiplier = curve.scalar;
        // Null both when the native curve is missing and when no managed object could be made.
        managed.maxCurve = curve.maxCurve != nullptr ? CurveToScript(curve.maxCurve->curve) : nullptr;
        break;
    case kMinMaxStateTwoCurves:
        managed.curveMultiplier = curve.scalar;
        managed.minCurve = curve.minCurve != nullptr ? CurveToScript(curve.minCurve->curve) : nullptr;
        managed.maxCurve = curve.maxCurve != nullptr ? CurveToScript(curve.maxCurve->curve) : nullptr;
        break;
    default:
        break;
    }
}

void MinMaxGradientFromScript(MinMaxGradient& gradient, const ScriptingMinMaxGradient& managed)
{
    gradient.minMaxState = static_cast<uint16_t>(managed.mode);
    // Created up front because the single-gradient cases below dereference maxGradient without a
    // check.
    if (managed.mode == kMinMaxGradientGradient || managed.mode == kMinMaxGradientTwoGradients || managed.mode == kMinMaxGradientRandomTime)
        MinMaxGradientGetOrCreateMaxGradient(gradient);
    if (managed.mode == kMinMaxGradientTwoGradients)
        MinMaxGradientGetOrCreateMinGradient(gradient);
    // Taking the array by reference with its length makes the compiler reject anything but four
    // floats, read in r, g, b, a order.
    const auto color = [](const float (&c)[4]) { return ColorRGBAf(c[0], c[1], c[2], c[3]); };
    switch (managed.mode)
    {
    case kMinMaxGradientColor:
        gradient.maxColor = color(managed.maxColor);
        break;
    case kMinMaxGradientTwoColors:
        gradient.minColor = color(managed.minColor);
        gradient.maxColor = color(managed.maxColor);
        break;
    case kMinMaxGradientGradient:
    case kMinMaxGradientRandomTime:
        GradientFromScript(*gradient.maxGradient, managed.maxGradient);
        break;
    default:
        // Two gradients and unlisted modes end here. For the latter nothing was created above, so
        // both gradients are fetched or created at this point.
        GradientFromScript(*MinMaxGradientGetOrCreateMinGradient(gradient), managed.minGradient);
        GradientFromScript(*MinMaxGradientGetOrCreateMaxGradient(gradient), managed.maxGradient);
        break;
    }
}
