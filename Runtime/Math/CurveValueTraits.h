#pragma once
// Component access for the value types a key-framed curve can hold. Curves evaluate,
// cache and step each float component on its own; the traits say how many there are.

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
