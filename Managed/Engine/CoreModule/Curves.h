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

class Mathf final : public System::Object {
    ZORBEL_CLASS(Mathf, System::Object)
    static float GammaToLinearSpace(float value);
    static float PerlinNoise(float x, float y);
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::WrapMode)
