/*
 * Turns draws from one shared generator into numbers, points and rotations for scripts. Each call
 * advances the same generator, so the number and order of draws in a function are part of its
 * behaviour: reordering them changes what a given generator state produces. Struct results are
 * written through a result pointer instead of being returned.
 */
#include "Runtime/Mono/Bindings/RandomBindings.h"

#include <cmath>
#include <cstring>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kOneThird = 0.33333334f;

float Random_Range(float min, float max)
{
    return GetGlobalRandom().RangeFloat(min, max);
}

int32_t Random_RandomRangeInt(int32_t min, int32_t max)
{
    return GetGlobalRandom().RangeInt(min, max);
}

float Random_get_value()
{
    return GetGlobalRandom().NextFloat();
}

// Draws in a fixed order: z first, then the angle.
void PointOnUnitSphere(RandomGenerator& random, float& x, float& y, float& z)
{
    // Equal slices of z cut equal areas from a sphere, so a uniform z with a uniform angle spreads
    // points evenly. For z = 0.6 the circle at that height has radius sqrt(1 - 0.36) = 0.8.
    z = random.RangeFloat(-1.0f, 1.0f);
    const float angle = random.RangeFloat(0.0f, kTwoPi);
    const float radius = std::sqrt(1.0f - z * z);
    x = radius * std::cos(angle);
    y = radius * std::sin(angle);
}

void Random_get_onUnitSphere_Injected(void* result)
{
    Vector3f point;
    PointOnUnitSphere(GetGlobalRandom(), point.x, point.y, point.z);
    WriteValueResult(result, point);
}

void Random_get_insideUnitSphere_Injected(void* result)
{
    RandomGenerator& random = GetGlobalRandom();
    Vector3f point;
    PointOnUnitSphere(random, point.x, point.y, point.z);
    // Volume grows with the cube of the radius, so the cube root keeps points from crowding the
    // centre: a draw of 0.125 gives scale 0.5, and the half-radius ball holds an eighth of the
    // volume.
    const float scale = std::pow(random.NextFloat(), kOneThird);
    WriteValueResult(result, Vector3f(point.x * scale, point.y * scale, point.z * scale));
}

void Random_GetRandomUnitCircle(void* result)
{
    RandomGenerator& random = GetGlobalRandom();
    const float angle = random.RangeFloat(0.0f, kTwoPi);
    // The square root does the same for area: a draw of 0.25 gives radius 0.5, whose disc is a
    // quarter of the whole.
    const float radius = std::sqrt(random.RangeFloat(0.0f, 1.0f));
    WriteValueResult(result, Vector2f(std::cos(angle) * radius, std::sin(angle) * radius));
}

void Random_get_rotation_Injected(void* result)
{
    RandomGenerator& random = GetGlobalRandom();
    Quaternionf q;
    q.x = random.RangeFloat(-1.0f, 1.0f);
    q.y = random.RangeFloat(-1.0f, 1.0f);
    q.z = random.RangeFloat(-1.0f, 1.0f);
    q.w = random.RangeFloat(-1.0f, 1.0f);
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Too short a vector cannot be normalised reliably, so the identity rotation stands in.
    if (length < 0.00001f)
    {
        q = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    }
    else
    {
        q = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
        // q and -q describe the same rotation; the sign is flipped so that w is not negative.
        if (q.w < 0.0f)
            q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    }
    WriteValueResult(result, q);
}
}

void RegisterRandomBindings()
{
    RegisterInternalCall("OrvanEngine.Random::Range", &Random_Range);
    RegisterInternalCall("OrvanEngine.Random::RandomRangeInt", &Random_RandomRangeInt);
    RegisterInternalCall("OrvanEngine.Random::get_value", &Random_get_value);
    RegisterInternalCall("OrvanEngine.Random::get_insideUnitSphere_Injected", &Random_get_insideUnitSphere_Injected);
    RegisterInternalCall("OrvanEngine.Random::GetRandomUnitCircle", &Random_GetRandomUnitCircle);
    RegisterInternalCall("OrvanEngine.Random::get_onUnitSphere_Injected", &Random_get_onUnitSphere_Injected);
    RegisterInternalCall("OrvanEngine.Random::get_rotation_Injected", &Random_get_rotation_Injected);
}
