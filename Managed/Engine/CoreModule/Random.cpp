/*
 * Forwards random draws to engine calls named by full signature strings, and keeps no generator
 * state itself. Single numbers come back as return values; vectors and the rotation are written by
 * the engine into a zeroed local, which is then returned.
 */
#include "Managed/Engine/CoreModule/Random.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using native::Out;

float Random::Range(float min, float max) { return ZORBEL_ICALL(float(float, float), "OrvanEngine.Random::Range(System.Single,System.Single)")(min, max); }

// The integer Range overload in the header forwards here, so integer draws under either name go
// through this one engine call.
int32_t Random::RandomRangeInt(int32_t min, int32_t max) {
    return ZORBEL_ICALL(int32_t(int32_t, int32_t), "OrvanEngine.Random::RandomRangeInt(System.Int32,System.Int32)")(min, max);
}

float Random::get_value() { return ZORBEL_ICALL(float(), "OrvanEngine.Random::get_value()")(); }

Vector3 Random::get_insideUnitSphere() {
    Vector3 value{};
    ZORBEL_ICALL(void(Out), "OrvanEngine.Random::get_insideUnitSphere_Injected(OrvanEngine.Vector3&)")(&value);
    return value;
}

Vector2 Random::get_insideUnitCircle() {
    Vector2 value{};
    // The engine's name here does not follow the get_..._Injected pattern of its neighbours, so it
    // cannot be derived from the property name.
    ZORBEL_ICALL(void(Out), "OrvanEngine.Random::GetRandomUnitCircle(OrvanEngine.Vector2&)")(&value);
    return value;
}

Vector3 Random::get_onUnitSphere() {
    Vector3 value{};
    ZORBEL_ICALL(void(Out), "OrvanEngine.Random::get_onUnitSphere_Injected(OrvanEngine.Vector3&)")(&value);
    return value;
}

Quaternion Random::get_rotation() {
    Quaternion value{};
    ZORBEL_ICALL(void(Out), "OrvanEngine.Random::get_rotation_Injected(OrvanEngine.Quaternion&)")(&value);
    return value;
}

// Range is overloaded, so its two entries spell out the function pointer type to choose between
// the float and the integer version.
ZORBEL_CLASS_BEGIN(Random, "OrvanEngine", "Random", CoreModuleImage)
    ZORBEL_METHOD_SIG(Range, float (*)(float, float), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Range, int32_t (*)(int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD(get_value, zorbel::kPublic)
    ZORBEL_METHOD(get_insideUnitSphere, zorbel::kPublic)
    ZORBEL_METHOD(get_insideUnitCircle, zorbel::kPublic)
    ZORBEL_METHOD(get_onUnitSphere, zorbel::kPublic)
    ZORBEL_METHOD(get_rotation, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
