/*
 * Wraps curve creation, comparison, key access and wrap modes for managed callers. Curves come
 * from CreateAnimationCurve and must go back through DestroyAnimationCurve, which frees them under
 * the same memory label.
 */
#include "Runtime/Math/AnimationCurveScripting.h"

#include "Runtime/Math/ScriptingExceptions.h"
#include "Runtime/Memory/MemoryManager.h"

AnimationCurve* CreateAnimationCurve(const Keyframe* keys, int count)
{
    AnimationCurve* curve = ORVAN_NEW(AnimationCurve, kMemDefault);
    // A null result means the allocation failed; with no keys the curve is still created, empty
    // and clamped on both sides.
    if (curve != nullptr && count > 0)
        curve->Assign(keys, count);
    return curve;
}

void DestroyAnimationCurve(AnimationCurve* curve)
{
    ORVAN_DELETE(curve, kMemDefault);
}

bool AnimationCurvesEqual(const AnimationCurve* a, const AnimationCurve* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return *a == *b;
}

Keyframe GetKeyForScript(const AnimationCurve& curve, int index, ScriptingExceptions& exceptions)
{
    if (index < 0 || index >= curve.GetKeyCount())
    {
        exceptions.RaiseIndexOutOfRange("GetKey");
        return Keyframe();
    }
    return curve.GetKey(index);
}

void GetKeysForScript(AnimationCurve& curve, dynamic_array<Keyframe>& keys)
{
    AnimationCurve::KeyframeArray& own = curve.GetKeys();
    // The view holds a raw pointer, so it lasts only until the curve's array is reallocated or
    // destroyed.
    keys.set_external(own.data(), own.size(), own.size());
}

int WrapModeFromScript(int managedWrapMode)
{
    switch (managedWrapMode)
    {
    case 4: return kWrapPingPong;
    case 2: return kWrapRepeat;
    case 0: return kWrapDefault;
    // Several managed values merge into clamp, so the round trip is not exact: 1 is stored as
    // kWrapClamp and reads back as 8.
    default: return kWrapClamp;
    }
}

int WrapModeToScript(int storedMode)
{
    switch (storedMode)
    {
    case kWrapPingPong: return 4;
    case kWrapRepeat: return 2;
    case kWrapDefault: return 0;
    default: return 8;
    }
}

void SetPreWrapModeFromScript(AnimationCurve& curve, int managedWrapMode)
{
    curve.SetPreInfinity(WrapModeFromScript(managedWrapMode));
}

void SetPostWrapModeFromScript(AnimationCurve& curve, int managedWrapMode)
{
    curve.SetPostInfinity(WrapModeFromScript(managedWrapMode));
}

int GetPreWrapModeForScript(const AnimationCurve& curve)
{
    return WrapModeToScript(curve.GetPreInfinity());
}

int GetPostWrapModeForScript(const AnimationCurve& curve)
{
    return WrapModeToScript(curve.GetPostInfinity());
}
