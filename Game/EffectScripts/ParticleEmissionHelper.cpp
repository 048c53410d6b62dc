/*
 * Steps the emission rate once per frame: the emitting flag picks a ramp, the ramp eases the rate
 * the module holds now, and Update writes the resulting curve back. The module is thus the memory
 * between frames, and it has to be fetched by Awake or Start before the first Update.
 * useRateOverTime selects the per-time or the per-distance rate, and reading and writing must use
 * the same one. The derived classes change just how emitting gets set.
 */
#include "Game/EffectScripts/ParticleEmissionHelper.h"

#include <cmath>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"

namespace Game {

using Managed::OrvanEngine::ParticleSystem;

void ParticleEmissionHelper::ctor() {
    onRate = 100.0f;
    offRate = 0.0f;
    useRateOverTime = true;
    MonoBehaviour::ctor();
}

ParticleSystem::EmissionModule ParticleEmissionHelper::GetEmission() {
    return GetComponent<ParticleSystem>()->get_emission();
}

// Fetches the module again and drops the eased value, so the curve starts from its default. Start
// runs this after Awake; emitting is left as it was.
void ParticleEmissionHelper::ResetEmission() {
    emission = GetEmission();
    rateCurve = ParticleSystem::MinMaxCurve{};
}

void ParticleEmissionHelper::Update() {
    if (emitting)
        RampUp();
    else
        RampDown();
    // Written every frame, so a rate already near its target when this first runs becomes the zero rate the
    // curve still holds, and is eased back up.
    if (useRateOverTime)
        emission.set_rateOverTime(rateCurve);
    else
        emission.set_rateOverDistance(rateCurve);
}

void ParticleEmissionHelper::RampUp() {
    const float current = (useRateOverTime ? emission.get_rateOverTime() : emission.get_rateOverDistance()).get_constantMax();
    ApproachRate(current, onRate);
}

void ParticleEmissionHelper::RampDown() {
    const float current = (useRateOverTime ? emission.get_rateOverTime() : emission.get_rateOverDistance()).get_constantMax();
    ApproachRate(current, offRate);
}

// The blend factor is the frame time, so each frame closes that fraction of the gap: from 0 toward
// 100 at 0.02 s per frame the rate becomes 2, then 3.96. Steps shrink near the target, and the
// threshold ends the easing there.
void ParticleEmissionHelper::ApproachRate(float current, float target) {
    if (std::fabs(current - target) > RateThreshold)
        rateCurve.set_constantMax(Managed::OrvanEngine::Mathf::Lerp(current, target, Managed::OrvanEngine::Time::get_deltaTime()));
}

// Replaces the base hook, so it has to fetch the module itself. Start resets the curve but not
// emitting, so the first Update already ramps up.
void ParticleEmissionStarter::Awake() {
    emission = GetEmission();
    emitting = true;
}

ZORBEL_CLASS_BEGIN(ParticleEmissionHelper, "", "ParticleEmissionHelper", GameImage)
    ZORBEL_FIELD(onRate, zorbel::kPublic)
    ZORBEL_FIELD(offRate, zorbel::kPublic)
    ZORBEL_FIELD(useRateOverTime, zorbel::kPublic)
    ZORBEL_FIELD(emission, zorbel::kPrivate)
    ZORBEL_FIELD(rateCurve, zorbel::kPrivate)
    ZORBEL_FIELD(emitting, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(RateThreshold, zorbel::kPublic)
    ZORBEL_METHOD(StartEmission, zorbel::kPublic)
    ZORBEL_METHOD(StopEmission, zorbel::kPublic)
    ZORBEL_METHOD(EnableEmission, zorbel::kPublic)
    ZORBEL_METHOD(DisableEmission, zorbel::kPublic)
    ZORBEL_METHOD(GetEmission, zorbel::kPublic)
    ZORBEL_METHOD(Awake, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(CacheEmission, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(ResetEmission, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(RampUp, zorbel::kPublic)
    ZORBEL_METHOD(RampDown, zorbel::kPublic)
    ZORBEL_METHOD(ApproachRate, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ParticleEmissionStarter, "", "ParticleEmissionStarter", GameImage)
    ZORBEL_METHOD(Awake, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EmissionSwitchA, "", "EmissionSwitchA", GameImage)
    ZORBEL_METHOD(BeginEmitting, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EmissionSwitchB, "", "EmissionSwitchB", GameImage)
    ZORBEL_METHOD(BeginEmitting, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterParticleEmissionHelpers(zorbel::ImageBuilder& b) {
    b.Add<ParticleEmissionHelper>();
    b.Add<ParticleEmissionStarter>();
    b.Add<EmissionSwitchA>();
    b.Add<EmissionSwitchB>();
}

}  // namespace Game
