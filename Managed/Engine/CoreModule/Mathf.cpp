// OrvanEngine.Mathf's managed operations; its two engine-side functions are wrappers in Curves.cpp.
#include <cmath>
#include <cstdint>
#include <limits>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Zorbel/Convert.h"

namespace Managed::OrvanEngine {

namespace {

// The remainder takes the sign of the value, so -3 leaves -1 and counts as odd, while -2 leaves a
// zero that compares equal to 0.0.
bool IsEven(double integral) { return std::fmod(integral, 2.0) == 0.0; }

// Round to nearest with halves to even, on the value widened to double.
double RoundHalfToEven(float f) {
    // Widening keeps the sum with 0.5 from rounding up: 0.49999997f stays below 1 and gives 0,
    // where a float sum would reach 1.
    const double value = f;
    double integral = 0.0;
    const double fraction = std::modf(value, &integral);
    if (value >= 0.0) {
        // Just an exact half needs the parity test: 2.5 has the even integral 2 and gives 2, while
        // 3.5 has 3 and gives 4.
        if (fraction != 0.5) return std::floor(value + 0.5);
        return IsEven(integral) ? integral : integral + 1.0;
    }
    if (fraction != -0.5) return std::ceil(value - 0.5);   // also NaN
    // The same rule mirrored below zero: -2.5 gives -2 and -3.5 gives -4.
    return IsEven(integral) ? integral : integral - 1.0;
}

}  // namespace

float Mathf::Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
float Mathf::Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
float Mathf::Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
float Mathf::Atan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
float Mathf::Sqrt(float f) { return std::sqrt(f); }
float Mathf::Abs(float f) { return std::fabs(f); }
float Mathf::Pow(float f, float p) { return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p))); }
float Mathf::Exp(float power) { return static_cast<float>(std::exp(static_cast<double>(power))); }

float Mathf::Log(float f, float p) {
    if (std::isnan(f)) return f;
    if (std::isnan(p)) return p;
    // The logarithm of 1 is zero, so base 1 would divide by zero below.
    if (p == 1.0f) return std::numeric_limits<float>::quiet_NaN();
    // Without this test the quotient for base 0 or infinity would be a zero for ordinary f. With f
    // equal to 1 that zero is the wanted result, so it is let through.
    if (f != 1.0f && (p == 0.0f || p == std::numeric_limits<float>::infinity()))
        return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(std::log(static_cast<double>(f)) / std::log(static_cast<double>(p)));
}

float Mathf::Ceil(float f) { return std::ceil(f); }
float Mathf::Floor(float f) { return std::floor(f); }
int32_t Mathf::CeilToInt(float f) { return zorbel::ConvertToInt32(std::ceil(static_cast<double>(f))); }
int32_t Mathf::FloorToInt(float f) { return zorbel::ConvertToInt32(std::floor(static_cast<double>(f))); }
float Mathf::Round(float f) { return static_cast<float>(RoundHalfToEven(f)); }
int32_t Mathf::RoundToInt(float f) { return zorbel::ConvertToInt32(RoundHalfToEven(f)); }
// Zero counts as positive and gives 1, never 0.
float Mathf::Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

float Mathf::Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int32_t Mathf::Clamp(int32_t value, int32_t min, int32_t max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Mathf::Clamp01(float value) {
    if (value < 0.0f) return 0.0f;
    return value > 1.0f ? 1.0f : value;   // NaN stays NaN
}

// Floor, not truncation, brings negative input into range: Repeat(-30, 360) is -30 + 360 = 330.
// Clamp catches a result that rounding pushes just outside 0 to length.
float Mathf::Repeat(float t, float length) { return Clamp(t - Floor(t / length) * length, 0.0f, length); }

// A triangle wave with period 2 * length: for length 3, t = 4 gives r = 4 and 3 - |4 - 3| = 2.
float Mathf::PingPong(float t, float length) {
    const float r = Repeat(t, length + length);
    return length - Abs(r - length);
}

// The shortest signed turn, above -180 and up to 180: from 350 to 10 gives 20, from 10 to 350
// gives 340 and then -20.
float Mathf::DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result isn't wrapped: from 350 to 10, t = 0.5 gives 360.
float Mathf::LerpAngle(float a, float b, float t) {
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return a + d * Clamp01(t);
}

float Mathf::InverseLerp(float a, float b, float value) {
    // Equal ends would divide by zero below.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

bool Mathf::Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude. The Epsilon term matters near zero: the
    // comparison is strict, so 0 and 0 would fail against a tolerance of 0.
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, std::numeric_limits<float>::infinity(),
        Time::get_deltaTime());
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
    float deltaTime) {
    // Keeps omega finite for a zero or negative smoothTime.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A polynomial approximation of exp(-x), the decay over this step.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    // Limits the distance used; shifted then stands in for a target too far away.
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float shifted = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    float output = shifted + (change + temp) * k;
    // True once the step has reached or passed the real target from either side; the output then
    // stops on it.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        currentVelocity = (output - target) / deltaTime;
    } else {
        currentVelocity = (currentVelocity - omega * temp) * k;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime) {
    // Aiming at current plus the shortest turn keeps the motion from going the long way round:
    // from 350 to 10 the target becomes 370.
    return SmoothDamp(current, current + DeltaAngle(current, target), currentVelocity, smoothTime);
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
    float deltaTime) {
    return SmoothDamp(current, current + DeltaAngle(current, target), currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace Managed::OrvanEngine
