#pragma once
// The clock behind the built-in time vectors shaders read.

class GfxDevice;

// What the time values are computed from.
struct ShaderClock
{
    float time;
    float deltaTime;
    float smoothDeltaTime;
};
// The time manager installs its clock; without one the clock reads zeros.
using ShaderClockQuery = bool (*)(ShaderClock& out);
void SetShaderClockQuery(ShaderClockQuery query);

// Writes the built-in time vectors ("_Time", "_LastTime", "_SinTime", "_CosTime", "_PiTime",
// "orvan_DeltaTime") on the device. A negative time takes the clock's.
void SetTimeShaderParams(float time, GfxDevice& device);
void SetTimeShaderParams(float time);
