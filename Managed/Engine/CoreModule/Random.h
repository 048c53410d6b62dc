// OrvanEngine.Random: numbers, points and rotations drawn from the engine's one script generator.
#pragma once
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

class Random final : public System::Object {
    ZORBEL_CLASS(Random, System::Object)
    // Both ends can come out; min above max gives the same interval.
    static float Range(float min, float max);
    // [min, max), or (max, min] when min is above max; min when they are equal.
    static int32_t Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }
    static int32_t RandomRangeInt(int32_t min, int32_t max);
    static float get_value();
    static Vector3 get_insideUnitSphere();
    static Vector2 get_insideUnitCircle();
    static Vector3 get_onUnitSphere();
    static Quaternion get_rotation();
};

}  // namespace Managed::OrvanEngine
