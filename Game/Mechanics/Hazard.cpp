/*
 * Keeps at most one tracked copy of a source object, standing where a placeholder marks the place.
 * MakeCopy and ClearCopy do the work on the shared copy reference, and the other methods combine
 * them: Rebuild replaces the copy, while Refresh does so only with refreshEveryFrame set and
 * otherwise just fills a gap. The delayed movers run the same steps through Invoke, and the
 * follower drives the hazard on its own object through PlaceAt.
 */
#include "Game/Mechanics/Hazard.h"

#include "Game/Flow/GameDirector.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector3;

void Hazard::MakeCopy() {
    // A living copy is kept as it is, so a new kind or a moved placeholder shows only in the next
    // copy made after a clear.
    if (copy) return;
    placeholder->SetActive(true);
    // Virtual, so a derived hazard can supply a different object than the prefab.
    Ref<GameObject> source = GetSource();
    if (!source) return;
    Ref<Transform> place = placeholder->get_transform();
    Ref<GameObject> clone = zorbel::Cast<GameObject>(Managed::OrvanEngine::Object::Instantiate(
        Ref<Managed::OrvanEngine::Object>(source), place->get_position(), place->get_rotation()));
    copy = clone;
    // The scale is set while the clone has no parent, and SetParent then keeps the world size. A
    // placeholder scale of 2 under a hazard scaled 0.5 gives a copy of world scale 2 and local
    // scale 4; the reverse order would give world scale 1.
    clone->get_transform()->set_localScale(place->get_localScale());
    clone->get_transform()->SetParent(get_transform());
    placeholder->SetActive(false);
}

void Hazard::ClearCopy() {
    if (copy) Managed::OrvanEngine::Object::Destroy(copy);
    // Destroy takes effect only at the end of the frame, so the reference is dropped here to let
    // MakeCopy build a replacement at once.
    copy = nullptr;
}

void Hazard::Refresh() {
    if (refreshEveryFrame) ClearCopy();
    MakeCopy();
}

void Hazard::Rebuild() {
    ClearCopy();
    MakeCopy();
}

void Hazard::PlaceAt(float x, float y, float z) {
    placeholder->SetActive(true);
    // This is a world position; the placeholder's rotation and scale stay as they were.
    placeholder->get_transform()->set_position(Vector3{x, y, z});
    placeholder->SetActive(false);
    Refresh();
}

void Hazard::HidePlaceholder() { placeholder->SetActive(false); }

void Hazard::Update() {
    // A copy made after this point lasts until the next Update, so it stays visible only while
    // something refreshes it each frame.
    if (refreshEveryFrame) ClearCopy();
}

void Hazard::RespawnWithKind(int32_t newKind) {
    // Stored before the rebuild, so a GetSource that depends on the kind already sees the new
    // value.
    kind = newKind;
    Rebuild();
}

// Invoke finds the method by its text, so StartMethod must change together with the name of
// StartMoving. The delay runs in scaled game time and stands still at time scale 0.
void DelayedMoverBase::DelayedStart() { Invoke(Lit(StartMethod), startDelay); }

void DelayedMoverBase::ScheduleNamed() { Invoke(Lit(ScheduledMethod), ScheduleDelay); }

void DelayedMoverBase::ClearOrRestart() {
    // The flag is read when the call runs, so a change made after scheduling still counts.
    if (clearOnly)
        ClearCopy();
    else
        Refresh();
}

Ref<DelayedMover> DelayedMover::Find() {
    Ref<GameObject> root = GameRoot::Find();
    if (root == nullptr) return nullptr;
    return root->GetComponentInChildren<DelayedMover>(false);
}

void DelayedMover::Begin() {
    if (GameDirector::IsFirstLevelNumber() && !GameSettings::get_Instance()->editorMode)
        ClearCopy();
    else
        DelayedStart();
}

void TargetFollower::PlaceAtStart() {
    Ref<GameObject> start = GameDirector::get_Instance()->FindStartObject();
    // The position is taken once, so the hazard does not follow a start object that moves later. A
    // Hazard must sit on this same object.
    const Vector3 at = start->get_transform()->get_position();
    GetComponent<Hazard>()->PlaceAt(at.x, at.y, at.z);
}

void TargetFollower::PlaceAtStartIfAllowed() {
    if (GameSettings::get_Instance()->editorMode) PlaceAtStart();
}

ZORBEL_CLASS_BEGIN(Hazard, "", "Hazard", GameImage)
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_FIELD(sourcePrefab, zorbel::kPublic)
    ZORBEL_FIELD(placeholder, zorbel::kPublic)
    ZORBEL_FIELD(refreshEveryFrame, zorbel::kPublic)
    ZORBEL_FIELD(copy, zorbel::kPrivate)
    ZORBEL_METHOD(GetSource, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MakeCopy, zorbel::kPublic)
    ZORBEL_METHOD(ClearCopy, zorbel::kPublic)
    ZORBEL_METHOD(Refresh, zorbel::kPublic)
    ZORBEL_METHOD(OnHazardRefresh, zorbel::kPublic)
    ZORBEL_METHOD(Rebuild, zorbel::kPublic)
    ZORBEL_METHOD(PlaceAt, zorbel::kPublic)
    ZORBEL_METHOD(HidePlaceholder, zorbel::kPublic)
    ZORBEL_METHOD(GetCopy, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(RespawnWithKind, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DelayedMoverBase, "", "DelayedMoverBase", GameImage)
    ZORBEL_FIELD(startDelay, zorbel::kPublic)
    ZORBEL_FIELD(clearOnly, zorbel::kPublic)
    ZORBEL_METHOD(DelayedStart, zorbel::kPublic)
    ZORBEL_METHOD(StartMoving, zorbel::kPublic)
    ZORBEL_METHOD(ScheduleNamed, zorbel::kPublic)
    ZORBEL_METHOD(ClearNow, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelEnded, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelRestarted, zorbel::kPublic)
    ZORBEL_METHOD(OnMenuOpened, zorbel::kPublic)
    ZORBEL_METHOD(RestartNow, zorbel::kPublic)
    ZORBEL_METHOD(ClearOrRestart, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DelayedMover, "", "DelayedMover", GameImage)
    ZORBEL_METHOD(Find, zorbel::kPublic)
    ZORBEL_METHOD(Begin, zorbel::kPublic)
    ZORBEL_METHOD(RemoveAttached, zorbel::kPublic)
    ZORBEL_METHOD(ReleaseAttached, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TargetFollower, "", "TargetFollower", GameImage)
    ZORBEL_METHOD(PlaceAtStart, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelBegin, zorbel::kPublic)
    ZORBEL_METHOD(PlaceAtStartIfAllowed, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterHazards(zorbel::ImageBuilder& b) {
    b.Add<Hazard>();
    b.Add<DelayedMoverBase>();
    b.Add<DelayedMover>();
    b.Add<TargetFollower>();
}

}  // namespace Game
