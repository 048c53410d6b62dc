/*
 * Moves a few values of the object's post-processing profile a little closer to those of a target
 * preset on each frame. The access to profiles goes through the static profileModels, which has to
 * be installed before Start runs, because only Start looks up the profile and sets the first
 * target. After that the SelectPreset methods merely swap the target, and Update carries the blend
 * from wherever the values stand, so a change in the middle of a blend causes no jump.
 */
#include "Game/Mechanics/MovingHazardManager.h"

#include <cmath>

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Time;

// The blend is off by default; until blendEnabled is set, Update returns at once and the profile
// keeps its values.
void MovingHazardManager::ctor() {
    blendEnabled = false;
    blendSpeed = 1.0f;
    MonoBehaviour::ctor();
}

void MovingHazardManager::Start() {
    if (!profileModels) {
        // The flag is static, so the warning appears once for all instances together.
        if (!warnedUnsupported) Managed::OrvanEngine::Debug::LogWarning(Lit(UnsupportedText));
        warnedUnsupported = true;
        return;
    }
    profile = profileModels->ProfileOf(get_gameObject());
    if (!profile) zorbel::RaiseNullReference();
    // Replaces any preset that was selected before Start.
    targetPreset = startPreset;
}

void MovingHazardManager::SelectPresetG() {
    targetPreset = presetG;
    // This choice also restores the default speed; the other SelectPreset methods keep the current
    // one.
    blendSpeed = defaultBlendSpeed;
}

// Each call closes the fraction t of the gap that is left: from 0 toward 1 with t = 0.5 the values
// are 0.5, 0.75, 0.875. It stops once the gap is within blendThreshold, without setting the exact
// target value.
bool MovingHazardManager::BlendValue(float& current, float target, float t) {
    if (std::fabs(target - current) <= blendThreshold) return false;
    current = Mathf::Lerp(current, target, t);
    return true;
}

void MovingHazardManager::Update() {
    if (!blendEnabled || !profileModels) return;
    // With the blend running, a missing profile or an empty preset slot raises here instead of
    // being skipped.
    if (!profile || !targetPreset) zorbel::RaiseNullReference();
    BlendModels(*profileModels);
}

void MovingHazardManager::BlendModels(ProfileModels& models) {
    const float t = Time::get_deltaTime() * blendSpeed;

    // Each model is read into a local copy, changed there and set again only if a value moved, so
    // a finished blend writes nothing more.
    ProfileModelA a = models.GetModelA(profile);
    if (BlendValue(a.first, models.GetModelA(targetPreset).first, t)) models.SetModelA(profile, a);

    ProfileModelB b = models.GetModelB(profile);
    const ProfileModelB bTarget = models.GetModelB(targetPreset);
    bool bChanged = false;
    // The |= evaluates BlendValue for every index; a short-circuit || would skip the remaining
    // values after the first one that moved.
    for (size_t i = 7; i <= 9; ++i) bChanged |= BlendValue(b.values[i], bTarget.values[i], t);
    if (bChanged) models.SetModelB(profile, b);

    ProfileModelC c = models.GetModelC(profile);
    if (BlendValue(c.values[7], models.GetModelC(targetPreset).values[7], t)) models.SetModelC(profile, c);

    ProfileModelD d = models.GetModelD(profile);
    if (BlendValue(d.values[1], models.GetModelD(targetPreset).values[1], t)) models.SetModelD(profile, d);
}

ZORBEL_CLASS_BEGIN(MovingHazardManager, "", "MovingHazardManager", GameImage)
    ZORBEL_FIELD(normalValue, zorbel::kPublic)
    ZORBEL_FIELD(overlayValue, zorbel::kPublic)
    ZORBEL_FIELD(resetValue, zorbel::kPublic)
    ZORBEL_FIELD(currentValue, zorbel::kPublic)
    ZORBEL_FIELD(lastTime, zorbel::kPrivate)
    ZORBEL_FIELD(startTime, zorbel::kPrivate)
    ZORBEL_FIELD(timerState, zorbel::kPrivate)
    ZORBEL_FIELD(profile, zorbel::kPublic)
    ZORBEL_FIELD(startPreset, zorbel::kPublic)
    ZORBEL_FIELD(presetA, zorbel::kPublic)
    ZORBEL_FIELD(presetB, zorbel::kPublic)
    ZORBEL_FIELD(presetC, zorbel::kPublic)
    ZORBEL_FIELD(presetD, zorbel::kPublic)
    ZORBEL_FIELD(presetE, zorbel::kPublic)
    ZORBEL_FIELD(presetF, zorbel::kPublic)
    ZORBEL_FIELD(blendEnabled, zorbel::kPublic)
    ZORBEL_FIELD(targetPreset, zorbel::kPublic)
    ZORBEL_FIELD(presetG, zorbel::kPublic)
    ZORBEL_FIELD(blendSpeed, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(blendThreshold, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(defaultBlendSpeed, zorbel::kPublic)
    ZORBEL_METHOD(SelectNormal, zorbel::kPublic)
    ZORBEL_METHOD(SelectOverlay, zorbel::kPublic)
    ZORBEL_METHOD(SelectReset, zorbel::kPublic)
    ZORBEL_METHOD(ResetTimer, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(SelectPresetG, zorbel::kPublic)
    ZORBEL_METHOD(SelectPresetB, zorbel::kPublic)
    ZORBEL_METHOD(SelectPresetA, zorbel::kPublic)
    ZORBEL_METHOD(SelectPresetC, zorbel::kPublic)
    ZORBEL_METHOD(SelectPresetD, zorbel::kPublic)
    ZORBEL_METHOD(SelectPresetC2, zorbel::kPublic)
    ZORBEL_METHOD(SelectPresetF, zorbel::kPublic)
    ZORBEL_METHOD(SelectPresetE, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterMovingHazardManager(zorbel::ImageBuilder& b) { b.Add<MovingHazardManager>(); }

}  // namespace Game
