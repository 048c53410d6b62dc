// The built-in time vectors shaders read, refreshed at graphics start-up and before cameras render.
#include <atomic>
#include <cmath>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderClock.h"

namespace
{
std::atomic<ShaderClockQuery> s_ClockQuery{nullptr};

constexpr float kPi = 3.1415927f;
constexpr float kMinDelta = 0.005f;
constexpr float kMaxDelta = 0.2f;

// Limits a frame time to 0.005 to 0.2 seconds, so the reciprocals written to orvan_DeltaTime stay
// finite, between 5 and 200.
float ClampDelta(float delta)
{
    return delta < kMinDelta ? kMinDelta : (delta > kMaxDelta ? kMaxDelta : delta);
}

// A time of 10 gives (0.5, 10, 20, 30).
Vector4f TimeVector(float t)
{
    return Vector4f(t * 0.05f, t, 2.0f * t, 3.0f * t);
}

// A name the lookup does not know, or an index outside the vector array, is skipped without an
// error.
void Write(BuiltinShaderParams& params, const char* name, const Vector4f& value)
{
    int32_t index = -1;
    if (FindBuiltinVector(name, &index) && index >= 0 && index < BuiltinShaderParams::kVectorCount)
        params.vectors[index] = value;
}
}

void SetShaderClockQuery(ShaderClockQuery query)
{
    s_ClockQuery.store(query, std::memory_order_release);
}

void SetTimeShaderParams(float time, GfxDevice& device)
{
    ShaderClock clock{0.0f, 0.0f, 0.0f};
    if (ShaderClockQuery query = s_ClockQuery.load(std::memory_order_acquire))
    {
        // A failed query may have filled part of the clock, so all three values go back to zero.
        if (!query(clock))
            clock = ShaderClock{0.0f, 0.0f, 0.0f};
    }
    // A negative time asks for the clock's own time; zero is a real time and is used as given.
    const float t = time < 0.0f ? clock.time : time;
    const float d = ClampDelta(clock.deltaTime);
    const float e = ClampDelta(clock.smoothDeltaTime);

    BuiltinShaderParams& params = device.GetBuiltinParams();
    Write(params, "_Time", TimeVector(t));
    // Uses the unclamped frame time, unlike orvan_DeltaTime, so it is the true previous time.
    Write(params, "_LastTime", TimeVector(t - clock.deltaTime));
    Write(params, "_SinTime", Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)));
    Write(params, "_CosTime", Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)));
    Write(params, "_PiTime", Vector4f(std::fmod(t, kPi), std::fmod(2.0f * t, kPi), std::fmod(3.0f * t, kPi), std::fmod(4.0f * t, kPi)));
    Write(params, "orvan_DeltaTime", Vector4f(d, 1.0f / d, e, 1.0f / e));
    // Set after the vectors are written, to mark the block as modified.
    params.changed = 1;
}

void SetTimeShaderParams(float time)
{
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        SetTimeShaderParams(time, *device);
}
