/*
 * Moves anchor points to recorded positions and fills the level with clones of prefabs. Layout
 * entries, screen points and clutter all spawn through SpawnAt, which adds each clone to one
 * shared list, and ClearSpawned destroys what that list holds. Building from a layout clears
 * first, then spawns the entries, then the clutter, so the clones of an earlier build do not pile
 * up. Applying anchors is separate: it only moves points that are already in the hierarchy and
 * leaves the list alone.
 */
#include "Game/Mechanics/ScreenPointSpawner.h"

#include <string>
#include <vector>

#include "Game/Framework/EnumNames.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/MotionBehaviours.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::Debug;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::Random;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
using Managed::System::Collections::Generic::List;

void AnchorPoint::CapturePosition() { anchorPosition = get_transform()->get_position(); }

// Uses the captured position, not the live one, so CapturePosition has to run after the point has
// moved and before this call.
NamedPosition AnchorPoint::ToLayoutEntry() {
    return {EnumNames<AnchorKind>::NameOf(kind), {anchorPosition.x, anchorPosition.y}};
}

void ScreenPointSpawner::ctor() {
    // The list must exist before the first spawn or clear, since both use it without a check.
    spawned = zorbel::New<List<Ref<GameObject>>>();
    MonoBehaviour::ctor();
}

Ref<Array<Ref<AnchorPoint>>> ScreenPointSpawner::Anchors() { return GetComponentsInChildren<AnchorPoint>(false); }

void ScreenPointSpawner::ApplyAnchors(Ref<Array<NamedPosition>> anchors) {
    // No records at all leaves the points where they are.
    if (zorbel::IsNull(anchors)) return;
    Ref<Array<Ref<AnchorPoint>>> points = Anchors();
    // One flag for each point, so that records of the same kind spread out. With two Spawn points,
    // the first Spawn record moves the first and the second moves the other; without the flags
    // both would land on the first.
    std::vector<bool> moved(static_cast<size_t>(points->get_Length()), false);
    for (int32_t i = 0; i < anchors->get_Length(); ++i) {
        const NamedPosition record = anchors[i];
        const AnchorKind kind = EnumNames<AnchorKind>::Parse(record.name);
        for (int32_t p = 0; p < points->get_Length(); ++p) {
            if (moved[static_cast<size_t>(p)] || points[p]->kind != kind) continue;
            Ref<Managed::OrvanEngine::Transform> place = points[p]->get_transform();
            place->set_position({record.position.x, record.position.y, place->get_position().z});
            moved[static_cast<size_t>(p)] = true;
            // One record moves one point; without the break it would move all free points of its
            // kind.
            break;
        }
    }
}

Ref<GameObject> ScreenPointSpawner::SpawnAt(Ref<GameObject> prefab, Vector2 position) {
    const float angle = Random::Range(0.0f, 360.0f);
    Ref<GameObject> clone = Managed::OrvanEngine::Object::Instantiate<GameObject>(prefab, Vector3{position.x, position.y, 0.0f},
                                                            Quaternion::FromEulerDegrees(0.0f, 0.0f, angle));
    clone->get_transform()->SetParent(spawnParent->get_transform(), true);
    spawned->Add(clone);
    return clone;
}

void ScreenPointSpawner::SpawnAtScreenPoint(Vector2 screenPoint) {
    // Only x and y of the result are used, as SpawnAt places clones at z 0.
    const Vector3 world = Camera::get_main()->ScreenToWorldPoint(Vector3{screenPoint.x, screenPoint.y, 0.0f});
    SpawnAt(prefabKind2, Vector2{world.x, world.y});
}

void ScreenPointSpawner::BuildFromLayout(Ref<LevelSetup> layout) {
    ClearSpawned();
    Ref<Array<NamedPosition>> entries = layout->anchors;
    for (int32_t i = 0; i < entries->get_Length(); ++i) {
        const NamedPosition entry = (*entries)[i];
        // The number in a prefab field's name is the enum value: Spawn uses 0, Target 1 and Extra
        // 2.
        switch (EnumNames<AnchorKind>::Parse(entry.name)) {
        case AnchorKind::Extra: SpawnAt(prefabKind2, entry.position); break;
        case AnchorKind::Target: SpawnAt(prefabKind1, entry.position); break;
        case AnchorKind::Spawn: SpawnAt(prefabKind0, entry.position); break;
        default: break;
        }
    }
    SpawnClutter();
}

void ScreenPointSpawner::SpawnClutter() {
    // The integer range leaves out its upper end, so there are at most 199 bodies and sometimes
    // none.
    const int32_t n = Random::Range(0, MaxClutter);
    Debug::Log(String::FromUtf8(std::string(ClutterTextBefore) + std::to_string(n) + ClutterTextAfter));
    for (int32_t i = 0; i < n; ++i) {
        // Clutter is scattered around the world origin, not around the spawner: a random point of
        // (0.5, 0) becomes (600, 0).
        Ref<GameObject> clone = SpawnAt(prefabKind0, Random::get_insideUnitCircle() * ClutterRadius);
        clone->AddComponent<RandomScaleBody>();
        clone->GetComponent<RandomScaleBody>()->Activate();
    }
}

void ScreenPointSpawner::ClearSpawned() {
    for (int32_t i = 0; i < spawned->get_Count(); ++i) Managed::OrvanEngine::Object::Destroy(spawned->get_Item(i));
    // Emptied once the loop is done, so a second call does not destroy the same clones again.
    spawned->Clear();
}

ZORBEL_CLASS_BEGIN(AnchorPoint, "", "AnchorPoint", GameImage)
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_FIELD(anchorPosition, zorbel::kPublic)
    ZORBEL_METHOD(CapturePosition, zorbel::kPublic)
    ZORBEL_METHOD(ToLayoutEntry, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ScreenPointSpawner, "", "ScreenPointSpawner", GameImage)
    ZORBEL_FIELD(spawnParent, zorbel::kPublic)
    ZORBEL_FIELD(prefabKind0, zorbel::kPublic)
    ZORBEL_FIELD(prefabKind2, zorbel::kPublic)
    ZORBEL_FIELD(prefabKind1, zorbel::kPublic)
    ZORBEL_FIELD(spawned, zorbel::kPublic)
    ZORBEL_METHOD(Anchors, zorbel::kPublic)
    ZORBEL_METHOD(ApplyAnchors, zorbel::kPublic)
    ZORBEL_METHOD(SpawnAt, zorbel::kPublic)
    ZORBEL_METHOD(SpawnAtScreenPoint, zorbel::kPublic)
    ZORBEL_METHOD(BuildFromLayout, zorbel::kPublic)
    ZORBEL_METHOD(SpawnClutter, zorbel::kPublic)
    ZORBEL_METHOD(ClearSpawned, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterScreenPointSpawner(zorbel::ImageBuilder& b) {
    b.Add<AnchorKind>();
    b.Add<AnchorPoint>();
    b.Add<ScreenPointSpawner>();
}

}  // namespace Game

// Layout entries carry these names as text. Renaming a value would leave records written earlier
// with a name that no longer parses.
ZORBEL_ENUM_BEGIN(Game::AnchorKind, "", "AnchorKind", Game::GameImage)
    ZORBEL_ENUM_VALUE(Spawn)
    ZORBEL_ENUM_VALUE(Target)
    ZORBEL_ENUM_VALUE(Extra)
ZORBEL_ENUM_END()
