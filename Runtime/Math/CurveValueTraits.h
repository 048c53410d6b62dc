#pragma once
// Component access for the value types a key-framed curve can hold. Curves evaluate,
// cache and step each float component on its own; the traits say how many there are.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

template<class T>
struct CurveValueTraits;

template<>
struct CurveValueTraits<float>
{
    static constexpr int kComponents = 1;
    // A stepped slope on any component holds only that component.
    static constexpr bool kStepAllComponentsTogether = false;
    static float Get(const float& value, int) { return value; }
    static void Set(float& value, int, float component) { value = component; }
    static float Splat(float component) { return component; }
};

template<>
struct CurveValueTraits<Vector3f>
{
    static constexpr int kComponents = 3;
    static constexpr bool kStepAllComponentsTogether = false;
    static float Get(const Vector3f& value, int i) { return value[i]; }
    static void Set(Vector3f& value, int i, float component) { value[i] = component; }
    static Vector3f Splat(float component) { return Vector3f(component, component, component); }
};

template<>
struct CurveValueTraits<Quaternionf>
{
    static constexpr int kComponents = 4;
    // Stepping one component alone would leave a value that is no rotation: all four step together.
    static constexpr bool kStepAllComponentsTogether = true;
    static float Get(const Quaternionf& value, int i) { return value[i]; }
    static void Set(Quaternionf& value, int i, float component) { value[i] = component; }
    static Quaternionf Splat(float component) { return Quaternionf(component, component, component, component); }
};
