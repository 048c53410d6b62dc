// Curves, gradients and math helpers whose work the engine does: OrvanEngine.Keyframe, AnimationCurve, Gradient
// and Mathf.
#pragma once
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

// The engine's keyframe layout: the weighted mode sits between the tangents and the weights.
struct Keyframe {
    ZORBEL_STRUCT(Keyframe)
    float m_Time;
    float m_Value;
    float m_InTangent;
    float m_OutTangent;
    int32_t m_WeightedMode;
    float m_InWeight;
    float m_OutWeight;
    // The fields a constructor does not take, weights included, become 0.
    void ctor(float time, float value) { ctor(time, value, 0.0f, 0.0f); }
    void ctor(float time, float value, float inSlope, float outSlope) {
        *this = Keyframe{time, value, inSlope, outSlope, 0, 0.0f, 0.0f};
    }
    float get_time() const { return m_Time; }
    void set_time(float value) { m_Time = value; }
    void set_inSlope(float value) { m_InTangent = value; }
    void set_outSlope(float value) { m_OutTangent = value; }
};
static_assert(sizeof(Keyframe) == 28);

enum class WrapMode : int32_t { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// Owns a native gradient; the first field is its address.
class Gradient final : public System::Object {
    ZORBEL_CLASS(Gradient, System::Object)
    System::IntPtr m_Ptr;
    void ctor();
    void Finalize() override;
    bool Equals(Ref<System::Object> other) override;
    int32_t GetHashCode() override { return static_cast<int32_t>(m_Ptr.value); }
    // The time is clamped to 0..1.
    Color Evaluate(float time);

    static intptr_t Init();
    void Cleanup();
    bool Internal_Equals(intptr_t other);
};
static_assert(offsetof(Gradient, m_Ptr) == 16);

// Owns a native curve; the first field is its address.
class AnimationCurve final : public System::Object {
    ZORBEL_CLASS(AnimationCurve, System::Object)
    System::IntPtr m_Ptr;
    void ctor() { ctor(nullptr); }
    void ctor(Ref<System::Array<Keyframe>> keys);
    void Finalize() override;
    bool Equals(Ref<System::Object> other) override;
    int32_t GetHashCode() override { return static_cast<int32_t>(m_Ptr.value); }
    // A straight line: one key when the two times are equal, else two keys sharing the slope.
    static Ref<AnimationCurve> Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    float Evaluate(float time);
    // The new key's index with smooth tangents around it, or -1 when a key at that time exists.
    int32_t AddKey(float time, float value);
    int32_t AddKey(Keyframe key) { return AddKey_Internal(key); }
    int32_t AddKey_Internal(Keyframe key);
    int32_t get_length();
    Ref<System::Array<Keyframe>> get_keys() { return GetKeys(); }
    void set_keys(Ref<System::Array<Keyframe>> value) { SetKeys(value); }
    // An index outside the keys raises IndexOutOfRangeException "GetKey".
    Keyframe get_Item(int32_t index) { return GetKey(index); }
    void set_preWrapMode(WrapMode value);
    void set_postWrapMode(WrapMode value);

    static intptr_t Internal_Create(Ref<System::Array<Keyframe>> keys);
    static void Internal_Destroy(intptr_t ptr);
    bool Internal_Equals(intptr_t other);
    void SetKeys(Ref<System::Array<Keyframe>> keys);
    Keyframe GetKey(int32_t index);
    Ref<System::Array<Keyframe>> GetKeys();
};
static_assert(offsetof(AnimationCurve, m_Ptr) == 16);

// Scalar math on 32-bit floats. The transcendental functions run in double precision and round to float; rounding
// takes halves to even; float-to-int conversions saturate and give 0 for NaN.
class Mathf final : public System::Object {
    ZORBEL_CLASS(Mathf, System::Object)
    static float GammaToLinearSpace(float value);
    static float PerlinNoise(float x, float y);

    // The smallest normal float: the engine runs with denormals flushed to zero.
    static inline float Epsilon = 1.17549435e-38f;

    static float Sin(float f);
    static float Cos(float f);
    static float Tan(float f);
    static float Atan2(float y, float x);
    static float Sqrt(float f);
    static float Abs(float f);
    static float Pow(float f, float p);
    static float Exp(float power);
    static float Log(float f, float p);
    static float Ceil(float f);
    static float Floor(float f);
    static int32_t CeilToInt(float f);
    static int32_t FloorToInt(float f);
    static float Round(float f);
    static int32_t RoundToInt(float f);
    static float Sign(float f);
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    static float Clamp(float value, float min, float max);
    static int32_t Clamp(int32_t value, int32_t min, int32_t max);
    static float Clamp01(float value);
    static float Lerp(float a, float b, float t) { return (b - a) * Clamp01(t) + a; }
    static float LerpUnclamped(float a, float b, float t) { return (b - a) * t + a; }
    static float LerpAngle(float a, float b, float t);
    static float InverseLerp(float a, float b, float value);
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    static float DeltaAngle(float current, float target);
    static bool Approximately(float a, float b);
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime);
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
        float deltaTime);
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime);
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
        float deltaTime);
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::WrapMode)
