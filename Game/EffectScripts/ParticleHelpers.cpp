/*
 * Ties short-lived effects to the lifetime, clock and camera of the scene around them. The trail
 * classes collect their trails once at Awake and then work from that stored array. The spawner
 * creates and releases effects when its setters are called, behind two gates that other code may
 * close. The camera sizer works in two stages: Start fixes the curve's mode and fetches the main
 * module, and Update recomputes the curve, clamps it and pushes it to the system. The registration
 * function at the end adds the classes to the image.
 */
#include "Game/EffectScripts/ParticleHelpers.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::ParticleSystem;

// The array is a snapshot, and passing false leaves out trails on inactive children. A trail added
// or activated after Awake is in neither SetAutodestruct's loop nor TrailDestroy's check.
void TrailAutoDestruct::Awake() { trails = GetComponentsInChildren<Managed::OrvanEngine::TrailRenderer>(false); }

void TrailAutoDestruct::SetAutodestruct(bool on) {
    for (int32_t i = 0; i < trails->Length(); ++i) (*trails)[i]->set_autodestruct(on);
}

void TrailDestroy::Update() {
    // One trail that still exists ends the check for this frame. With an empty array the loop
    // falls straight through, so an object that had no trails at Awake is destroyed on its first
    // Update.
    for (int32_t i = 0; i < trails->Length(); ++i)
        if ((*trails)[i]) return;
    Managed::OrvanEngine::Object::Destroy(get_gameObject());
}

void UnscaledParticleSimulator::Update() {
    // Restart is false so that the steps add up; a restart would put the system back to its
    // beginning every frame.
    system->Simulate(Managed::OrvanEngine::Time::get_unscaledDeltaTime(), true, false, true);
}

void ParticleAttach::ctor() {
    // Both gates start open. They block switching on but not switching off, so closing one while
    // something is showing still lets it be turned off.
    spawnEnabled = true;
    objectsEnabled = true;
    MonoBehaviour::ctor();
}

void ParticleAttach::SetEffectActive(bool on) {
    if (on) {
        if (!spawnEnabled) return;
        effectInstance = Managed::OrvanEngine::Object::Instantiate<ParticleSystem>(effectPrefab, get_transform());
        if (effectInstance) effectInstance->get_transform()->set_localPosition(Managed::OrvanEngine::Vector3{0.0f, 0.0f, 0.0f});
        return;
    }
    if (!effectInstance) return;
    // Stopping comes before detaching: no new particles appear, while those already out live on.
    // Keeping the world pose on SetParent stops the effect from jumping, and without a parent it
    // no longer goes when this object is destroyed.
    effectInstance->Stop();
    effectInstance->get_transform()->SetParent(nullptr, true);
}

void ParticleAttach::SetObjectsActive(bool on) {
    if (on && !objectsEnabled) return;
    objectA->SetActive(on);
    objectB->SetActive(on);
}

void DestroyAfterTime::ctor() {
    delay = 2.0f;
    MonoBehaviour::ctor();
}

// The delay is read once here, so changing it after Start has no effect.
void DestroyAfterTime::Start() { Managed::OrvanEngine::Object::Destroy(get_gameObject(), delay); }

void ParticleCameraSizer::ctor() {
    // A divisor of zero or less means "not used": Update tests for a positive value before
    // dividing, which also rules out division by zero.
    constantDivisor = -1.0f;
    minDivisor = -1.0f;
    maxDivisor = -1.0f;
    MonoBehaviour::ctor();
}

void ParticleCameraSizer::Start() {
    mainModule = system->get_main();
    // The mode is copied to the curve here and not again, while Update branches on curveMode
    // itself, so set curveMode before Start.
    sizeCurve.set_mode(curveMode);
}

void ParticleCameraSizer::Update() {
    const float size = Managed::OrvanEngine::Camera::get_main()->get_orthographicSize();
    // With an orthographic size of 5 and a divisor of 10 the start size is 0.5, so it keeps its
    // share of the view as the camera zooms. Mode 0 without a positive constantDivisor takes the
    // other branch, where the min and max divisors apply independently.
    if (curveMode == 0 && constantDivisor > 0.0f) {
        sizeCurve.set_constant(size / constantDivisor);
    } else {
        if (minDivisor > 0.0f) sizeCurve.set_constantMin(size / minDivisor);
        if (maxDivisor > 0.0f) sizeCurve.set_constantMax(size / maxDivisor);
    }
    // Clamping must follow the new sizes and precede the push: a quotient of 2.5 with maxSize 1
    // reaches the system as 1. The curve is held in this object, so changes to it count once
    // set_startSize hands it over.
    ClampToMax();
    mainModule.set_startSize(sizeCurve);
}

void ParticleCameraSizer::ClampToMax() {
    // The constant of constant mode is the upper one; the lower constant is never clamped.
    if (clampToMax && sizeCurve.get_constantMax() > maxSize) sizeCurve.set_constantMax(maxSize);
}

ZORBEL_CLASS_BEGIN(TrailAutoDestruct, "", "TrailAutoDestruct", GameImage)
    ZORBEL_FIELD(trails, zorbel::kPublic)
    ZORBEL_METHOD(Awake, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Refresh, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Update, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetAutodestruct, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TrailDestroy, "", "TrailDestroy", GameImage)
    ZORBEL_METHOD(Awake, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Update, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UnscaledParticleSimulator, "", "UnscaledParticleSimulator", GameImage)
    ZORBEL_FIELD(system, zorbel::kPublic)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ParticleAttach, "", "ParticleAttach", GameImage)
    ZORBEL_FIELD(objectA, zorbel::kPublic)
    ZORBEL_FIELD(objectB, zorbel::kPublic)
    ZORBEL_FIELD(effectPrefab, zorbel::kPublic)
    ZORBEL_FIELD(effectInstance, zorbel::kPublic)
    ZORBEL_FIELD(spawnEnabled, zorbel::kPublic)
    ZORBEL_FIELD(objectsEnabled, zorbel::kPublic)
    ZORBEL_METHOD(SetEffectActive, zorbel::kPublic)
    ZORBEL_METHOD(SetObjectsActive, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DestroyAfterTime, "", "DestroyAfterTime", GameImage)
    ZORBEL_FIELD(delay, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ParticleCameraSizer, "", "ParticleCameraSizer", GameImage)
    ZORBEL_FIELD(system, zorbel::kPublic)
    ZORBEL_FIELD(curveMode, zorbel::kPublic)
    ZORBEL_FIELD(constantDivisor, zorbel::kPublic)
    ZORBEL_FIELD(minDivisor, zorbel::kPublic)
    ZORBEL_FIELD(maxDivisor, zorbel::kPublic)
    ZORBEL_FIELD(clampToMax, zorbel::kPublic)
    ZORBEL_FIELD(maxSize, zorbel::kPublic)
    ZORBEL_FIELD(sizeCurve, zorbel::kPublic)
    ZORBEL_FIELD(mainModule, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(ClampToMax, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SortingOrderSetter, "", "SortingOrderSetter", GameImage)
    ZORBEL_FIELD(sortingOrder, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterParticleHelpers(zorbel::ImageBuilder& b) {
    // The base class goes in ahead of TrailDestroy, which derives from it.
    b.Add<TrailAutoDestruct>();
    b.Add<TrailDestroy>();
    b.Add<UnscaledParticleSimulator>();
    b.Add<ParticleAttach>();
    b.Add<DestroyAfterTime>();
    b.Add<ParticleCameraSizer>();
    b.Add<SortingOrderSetter>();
}

}  // namespace Game
