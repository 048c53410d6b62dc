/*
 * Clones prefabs into the level and tunes the force-field prefab before it is cloned. Spawn
 * clones, activates and parents, and the other spawns go through it except SpawnAt, which clones
 * by itself because it may parent the other way round. The field spawns first write the magnitude
 * into the prefab and then clone it, so swapping those two calls would give the clone the previous
 * magnitude.
 */
#include "Game/Mechanics/ForceFieldPlayer.h"

#include "Game/Board/BoardPiece.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/StrictCast.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::Vector3;

void ForceFieldPlayer::SpawnAt(Vector3 position) {
    Ref<GameObject> clone = Managed::OrvanEngine::StrictCast<GameObject>(Managed::OrvanEngine::Object::Instantiate(
        Ref<Managed::OrvanEngine::Object>(effectPrefab), position, Quaternion::get_identity()));
    clone->SetActive(true);
    // Otherwise this object becomes the child: the true argument keeps its world place while its
    // parent changes, and a later call moves it on to the newest clone.
    if (GameSettings::IsVariantA())
        ModeController::get_Instance()->AttachToContainer(clone);
    else
        get_transform()->SetParent(clone->get_transform(), true);
}

Ref<GameObject> ForceFieldPlayer::Spawn(Ref<GameObject> prefab, Vector3 position) {
    Ref<GameObject> clone = Managed::OrvanEngine::StrictCast<GameObject>(
        Managed::OrvanEngine::Object::Instantiate(Ref<Managed::OrvanEngine::Object>(prefab), position, Quaternion::get_identity()));
    clone->SetActive(true);
    // Passing true keeps the clone at the given world position even when the spawner itself is
    // moved, turned or scaled.
    if (GameSettings::IsVariantA())
        ModeController::get_Instance()->AttachToContainer(clone);
    else
        clone->get_transform()->SetParent(get_transform(), true);
    return clone;
}

void ForceFieldPlayer::SetFieldMagnitude(float magnitude) {
    // The true argument includes inactive children, so the part is found even when the prefab is
    // stored switched off.
    Ref<ForceFieldPart> part = fieldPrefab->GetComponentInChildren<ForceFieldPart>(true);
    part->effector->set_forceMagnitude(magnitude);
    // The effector keeps the sign of the magnitude, but a particle size must not be negative,
    // hence Abs: -20 and 20 both give 20 * 0.5 = 10.
    part->particles->get_main().set_startSizeMultiplier(Managed::OrvanEngine::Mathf::Abs(magnitude) * FieldSizePerMagnitude);
}

void ForceFieldPlayer::SpawnField(Vector3 position) {
    // An earlier SpawnFieldWithMagnitude leaves its value in the prefab, so the default has to be
    // written again each time.
    SetFieldMagnitude(DefaultFieldMagnitude);
    Spawn(fieldPrefab, position);
}

void ForceFieldPlayer::SpawnFieldWithMagnitude(float magnitude, Vector3 position) {
    SetFieldMagnitude(magnitude);
    Spawn(fieldPrefab, position);
}

void ForceFieldPlayer::SpawnAtObject(Ref<GameObject> target) {
    // The target only lends its current position; the clone is not parented to it and does not
    // follow it.
    Spawn(contactPrefab, target->get_transform()->get_position());
    Managed::OrvanEngine::Handheld::Vibrate();
}

void ForceFieldPlayer::SpawnAtStart() {
    Managed::OrvanEngine::Debug::Log(Lit(StartLogText));
    // A start object must exist by now, since its transform is read at once.
    Ref<GameObject> start = GameDirector::get_Instance()->FindStartObject();
    Spawn(startPrefab, start->get_transform()->get_position());
}

// Replaces whatever message the component held before its start.
void ForceFieldSpeedTrigger::Start() { message = Lit(FieldMessage); }

ZORBEL_CLASS_BEGIN(ForceFieldSpeedTrigger, "", "ForceFieldSpeedTrigger", GameImage)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ForceFieldPart, "", "ForceFieldPart", GameImage)
    ZORBEL_FIELD(effector, zorbel::kPublic)
    ZORBEL_FIELD(particles, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ForceFieldPlayer, "", "ForceFieldPlayer", GameImage)
    ZORBEL_FIELD(extraPrefab, zorbel::kPublic)
    ZORBEL_FIELD(fieldPrefab, zorbel::kPublic)
    ZORBEL_FIELD(contactPrefab, zorbel::kPublic)
    ZORBEL_FIELD(effectPrefab, zorbel::kPublic)
    ZORBEL_FIELD(startPrefab, zorbel::kPublic)
    ZORBEL_METHOD(Spawn, zorbel::kPublic)
    ZORBEL_METHOD(SetFieldMagnitude, zorbel::kPublic)
    ZORBEL_METHOD(SpawnField, zorbel::kPublic)
    ZORBEL_METHOD(SpawnFieldWithMagnitude, zorbel::kPublic)
    ZORBEL_METHOD(SpawnAtObject, zorbel::kPublic)
    ZORBEL_METHOD(SpawnEffect, zorbel::kPublic)
    ZORBEL_METHOD(SpawnAt, zorbel::kPublic)
    ZORBEL_METHOD(SpawnExtra, zorbel::kPublic)
    ZORBEL_METHOD(SpawnAtStart, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterForceFieldPlayer(zorbel::ImageBuilder& b) {
    b.Add<ForceFieldPart>();
    b.Add<ForceFieldPlayer>();
    b.Add<ForceFieldSpeedTrigger>();
}

}  // namespace Game
