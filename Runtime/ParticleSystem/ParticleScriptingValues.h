#pragma once
// The managed curve and gradient value types as scripts pass them (by address), and their
// conversion to and from the particle settings' MinMaxCurve and MinMaxGradient.
#include <cstddef>
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

class MinMaxCurve;
class MinMaxGradient;

struct ScriptingMinMaxCurve
{
    int32_t mode;
    float curveMultiplier;
    ScriptingObjectRef minCurve; // managed AnimationCurve or null
    ScriptingObjectRef maxCurve;
    float minConstant;
    float maxConstant;
};
static_assert(sizeof(ScriptingMinMaxCurve) == 32);

struct ScriptingMinMaxGradient
{
    int32_t mode;
    ScriptingObjectRef minGradient; // managed Gradient or null
    ScriptingObjectRef maxGradient;
    float minColor[4];
    float maxColor[4];
};
static_assert(sizeof(ScriptingMinMaxGradient) == 56);
static_assert(offsetof(ScriptingMinMaxGradient, minColor) == 24);

// A managed curve without a native curve gives the single key (0, 1); the polynomial bit is
// rebuilt.
void MinMaxCurveFromScript(MinMaxCurve& curve, const ScriptingMinMaxCurve& managed);
// Curve modes get new managed curves owning copies of the native curves.
void MinMaxCurveToScript(const MinMaxCurve& curve, ScriptingMinMaxCurve& managed);
// A managed gradient without a native gradient gives the default white one.
void MinMaxGradientFromScript(MinMaxGradient& gradient, const ScriptingMinMaxGradient& managed);
