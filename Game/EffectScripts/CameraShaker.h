// A camera shaker that adds up any number of timed Perlin-noise shakes and eases its object toward their sum. Put
// it on the camera or on a camera child whose rest pose is the local origin.
#pragma once
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Zorbel/Corlib/List.h"

namespace Game {

using zorbel::Ref;

class ShakeInstance final : public Managed::System::Object {
    ZORBEL_CLASS(ShakeInstance, Managed::System::Object)
    float magnitude;
    float frequency;
    float duration;
    // 0: the shake moves the position; any other value: it turns the angles.
    int32_t target;
    float remaining;
    Managed::OrvanEngine::Vector2 seedA;
    Managed::OrvanEngine::Vector2 seedB;
    Managed::OrvanEngine::Vector2 seedC;
    Managed::OrvanEngine::Vector3 offset;
    Ref<Managed::OrvanEngine::AnimationCurve> envelope;

    void ctor(int32_t target, Ref<Managed::OrvanEngine::AnimationCurve> envelope, float magnitude, float frequency,
              float duration);
    // Presets 0 to 3; any other raises before anything is set.
    void ctor(int32_t target, int32_t preset, float magnitude, float frequency, float duration);
    void Init(int32_t target, float magnitude, float frequency, float duration);
    void RandomizeSeeds();
    bool IsShaking() { return remaining > 0.0f; }
    void UpdateShake();
    static Ref<Managed::OrvanEngine::AnimationCurve> PresetEnvelope(int32_t preset);
};

class CameraShaker final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(CameraShaker, Managed::OrvanEngine::MonoBehaviour)
    float smoothTime;
    Managed::OrvanEngine::Vector3 positionVelocity;
    float angleVelocityX;
    float angleVelocityY;
    float angleVelocityZ;
    Ref<Managed::System::Collections::Generic::List<Ref<ShakeInstance>>> shakes;

    // The test keys F and G, live in the game.
    static constexpr int32_t PositionTestKey = 102;
    static constexpr int32_t RotationTestKey = 103;

    void ctor();
    // A shake whose duration is not above 0 would divide by it; it is not added.
    void AddShake(int32_t target, Ref<Managed::OrvanEngine::AnimationCurve> envelope, float magnitude, float frequency,
                  float duration);
    void AddShake(int32_t target, int32_t preset, float magnitude, float frequency, float duration);
    void Update();
};

void RegisterCameraShaker(zorbel::ImageBuilder& b);

}  // namespace Game
