/*
 * Turns timed noise shakes into a smoothed local pose. AddShake puts instances in a list; each
 * frame Update advances every one, adds its offset to a position or a rotation sum, drops those
 * that have run out and damps the transform toward the sums. Each instance scales its noise by an
 * envelope curve read over its normalized lifetime, so a positive duration is a precondition. With
 * no shakes left the sums are zero and the object eases back to its local origin.
 */
#include "Game/EffectScripts/CameraShaker.h"

#include <string>

#include "Game/EffectScripts/EffectScriptText.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::AnimationCurve;
using Managed::OrvanEngine::Keyframe;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;

// Builds a strength curve over normalized time. Preset 0 stays at 1 throughout; presets 1 to 3
// hold 1 until a quarter, half or three quarters of the time and then fall to 0. Preset 1 on a 2
// second shake gives 0.5 seconds at full strength and 1.5 seconds of fading.
Ref<AnimationCurve> ShakeInstance::PresetEnvelope(int32_t preset) {
    if (preset == 0) return AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);
    float hold = 0.0f;
    switch (preset) {
        case 1: hold = 0.25f; break;
        case 2: hold = 0.5f; break;
        case 3: hold = 0.75f; break;
        default:
            zorbel::RaiseNew("System", "Exception",
                             (std::string(EffectScriptText::UnknownShakePresetMessage) + std::to_string(preset)).c_str());
    }
    Ref<Managed::System::Array<Keyframe>> keys = Managed::System::Array<Keyframe>::New(3);
    const float times[] = {0.0f, hold, 1.0f};
    const float values[] = {1.0f, 1.0f, 0.0f};
    for (int32_t i = 0; i < 3; ++i) (*keys)[i].ctor(times[i], values[i]);
    Ref<AnimationCurve> curve = zorbel::Allocate<AnimationCurve>();
    curve->ctor(keys);
    return curve;
}

void ShakeInstance::ctor(int32_t shakeTarget, Ref<AnimationCurve> curve, float shakeMagnitude, float shakeFrequency,
                         float shakeDuration) {
    Object::ctor();
    envelope = curve;
    Init(shakeTarget, shakeMagnitude, shakeFrequency, shakeDuration);
}

void ShakeInstance::ctor(int32_t shakeTarget, int32_t preset, float shakeMagnitude, float shakeFrequency,
                         float shakeDuration) {
    Object::ctor();
    envelope = PresetEnvelope(preset);
    Init(shakeTarget, shakeMagnitude, shakeFrequency, shakeDuration);
}

// Shared by both constructors, which set the envelope themselves. Remaining time starts at the
// full duration, so the envelope is first read at 0.
void ShakeInstance::Init(int32_t shakeTarget, float shakeMagnitude, float shakeFrequency, float shakeDuration) {
    target = shakeTarget;
    magnitude = shakeMagnitude;
    frequency = shakeFrequency;
    duration = shakeDuration;
    remaining = duration;
    RandomizeSeeds();
}

// Gives each axis its own starting point in the noise field. With equal seeds the three axes would
// move in lockstep, and shakes with the same settings would repeat each other.
void ShakeInstance::RandomizeSeeds() {
    using Managed::OrvanEngine::Random;
    seedA.x = Random::Range(-32.0f, 32.0f);
    seedA.y = Random::Range(-32.0f, 32.0f);
    seedB.x = Random::Range(-32.0f, 32.0f);
    seedB.y = Random::Range(-32.0f, 32.0f);
    seedC.x = Random::Range(-32.0f, 32.0f);
    seedC.y = Random::Range(-32.0f, 32.0f);
}

void ShakeInstance::UpdateShake() {
    // A finished shake keeps its last offset; the owner stops it from counting by removing it from
    // the list.
    if (remaining < 0.0f) return;
    const float dt = Time::get_deltaTime();
    // Frequency is the speed of the walk through the noise: 1 moves each coordinate by 0.02 in a
    // 0.02 second frame.
    const Vector2 step = Vector2{frequency, frequency} * dt;
    seedA = seedA + step;
    seedB = seedB + step;
    seedC = seedC + step;
    // Perlin noise lies roughly between 0 and 1, so subtracting 0.5 centres it and lets the shake
    // go both ways. The swing to either side is therefore about half the magnitude.
    offset = Vector3{Mathf::PerlinNoise(seedA.x, seedA.y) - 0.5f, Mathf::PerlinNoise(seedB.x, seedB.y) - 0.5f,
                     Mathf::PerlinNoise(seedC.x, seedC.y) - 0.5f};
    // Elapsed share of the lifetime: with a duration of 2 and 1.5 remaining, the curve is read at
    // 0.25. The time is reduced only afterwards, so the first frame uses the curve's start.
    const float k = envelope->Evaluate(1.0f - remaining / duration);
    offset = offset * (k * magnitude);
    remaining -= dt;
}

void CameraShaker::ctor() {
    smoothTime = 0.025f;
    shakes = zorbel::Allocate<Managed::System::Collections::Generic::List<Ref<ShakeInstance>>>();
    shakes->ctor();
    MonoBehaviour::ctor();
}

void CameraShaker::AddShake(int32_t target, Ref<AnimationCurve> envelope, float magnitude, float frequency,
                            float duration) {
    // Written as a negated comparison so that NaN is turned away as well as zero and negative
    // durations.
    if (!(duration > 0.0f)) return;
    Ref<ShakeInstance> shake = zorbel::Allocate<ShakeInstance>();
    shake->ctor(target, envelope, magnitude, frequency, duration);
    shakes->Add(shake);
}

void CameraShaker::AddShake(int32_t target, int32_t preset, float magnitude, float frequency, float duration) {
    // Checked before the preset is looked at, so a call with no duration returns quietly even when
    // the preset is unknown.
    if (!(duration > 0.0f)) return;
    Ref<ShakeInstance> shake = zorbel::Allocate<ShakeInstance>();
    shake->ctor(target, preset, magnitude, frequency, duration);
    shakes->Add(shake);
}

void CameraShaker::Update() {
    using Managed::OrvanEngine::Input;
    // Both tests last 2 seconds with preset 1. The magnitude is in units for position and in
    // degrees for rotation, so 0.25 swings about 0.125 units and 15 about 7.5 degrees to either
    // side.
    if (Input::GetKeyDown(PositionTestKey)) AddShake(0, 1, 0.25f, 1.0f, 2.0f);
    if (Input::GetKeyDown(RotationTestKey)) AddShake(1, 1, 15.0f, 1.0f, 2.0f);
    Vector3 positionSum{0.0f, 0.0f, 0.0f};
    Vector3 rotationSum{0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < shakes->get_Count(); ++i) {
        Ref<ShakeInstance> shake = shakes->get_Item(i);
        shake->UpdateShake();
        if (shake->target != 0)
            rotationSum = rotationSum + shake->offset;
        else
            positionSum = positionSum + shake->offset;
    }
    // Runs after the summing, so a shake that ends in this frame still adds its last offset. Going
    // backwards keeps the indices still to be visited valid when RemoveAt shifts the later entries
    // down.
    for (int32_t i = shakes->get_Count() - 1; i >= 0; --i)
        if (!(shakes->get_Item(i)->remaining > 0.0f)) shakes->RemoveAt(i);
    Ref<Managed::OrvanEngine::Transform> t = get_transform();
    // Sets the whole local position, not a change to it, so a rest pose other than the origin
    // would be pulled to zero.
    t->set_localPosition(Vector3::SmoothDamp(t->get_localPosition(), positionSum, positionVelocity, smoothTime));
    const Vector3 a = t->get_localEulerAngles();
    // Angles read back lie between 0 and 360, so a tilt of -2 returns as 358. The angle version
    // treats that as 2 degrees from 0, where plain damping would swing through a full turn. Each
    // axis keeps its own velocity between frames.
    t->set_localEulerAngles(Vector3{Mathf::SmoothDampAngle(a.x, rotationSum.x, angleVelocityX, smoothTime),
                                    Mathf::SmoothDampAngle(a.y, rotationSum.y, angleVelocityY, smoothTime),
                                    Mathf::SmoothDampAngle(a.z, rotationSum.z, angleVelocityZ, smoothTime)});
}

ZORBEL_CLASS_BEGIN(ShakeInstance, "", "ShakeInstance", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(magnitude, zorbel::kPublic)
    ZORBEL_FIELD(frequency, zorbel::kPublic)
    ZORBEL_FIELD(duration, zorbel::kPublic)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(remaining, zorbel::kPublic)
    ZORBEL_FIELD(seedA, zorbel::kPublic)
    ZORBEL_FIELD(seedB, zorbel::kPublic)
    ZORBEL_FIELD(seedC, zorbel::kPublic)
    ZORBEL_FIELD(offset, zorbel::kPublic)
    ZORBEL_FIELD(envelope, zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, Ref<AnimationCurve>, float, float, float), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, float, float, float), zorbel::kPublic)
    ZORBEL_METHOD(Init, zorbel::kPublic)
    ZORBEL_METHOD(RandomizeSeeds, zorbel::kPublic)
    ZORBEL_METHOD(IsShaking, zorbel::kPublic)
    ZORBEL_METHOD(UpdateShake, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CameraShaker, "", "CameraShaker", GameImage)
    ZORBEL_FIELD(smoothTime, zorbel::kPublic)
    ZORBEL_FIELD(positionVelocity, zorbel::kPrivate)
    ZORBEL_FIELD(angleVelocityX, zorbel::kPrivate)
    ZORBEL_FIELD(angleVelocityY, zorbel::kPrivate)
    ZORBEL_FIELD(angleVelocityZ, zorbel::kPrivate)
    ZORBEL_FIELD(shakes, zorbel::kPublic)
    ZORBEL_METHOD_SIG(AddShake, void (Self::*)(int32_t, Ref<AnimationCurve>, float, float, float), zorbel::kPublic)
    ZORBEL_METHOD_SIG(AddShake, void (Self::*)(int32_t, int32_t, float, float, float), zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterCameraShaker(zorbel::ImageBuilder& b) {
    b.Add<ShakeInstance>();
    b.Add<CameraShaker>();
}

}  // namespace Game
