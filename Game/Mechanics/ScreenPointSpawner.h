// The level's anchor points and the spawner that owns them: a setup stores each point's kind and place, starting a
// chosen setup puts them back, and a layout or a screen tap spawns prefabs, with random clutter around them.
#pragma once
#include <cstdint>

#include "Game/Flow/LevelData.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Zorbel/Corlib/List.h"

namespace Game {

enum class AnchorKind : int32_t { Spawn = 0, Target = 1, Extra = 2 };

class AnchorPoint final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(AnchorPoint, Managed::OrvanEngine::MonoBehaviour)
    AnchorKind kind;
    Managed::OrvanEngine::Vector3 anchorPosition;

    void CapturePosition();
    // Its kind's name and the captured position in the plane.
    NamedPosition ToLayoutEntry();
};

class ScreenPointSpawner final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ScreenPointSpawner, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GameObject> spawnParent;
    Ref<Managed::OrvanEngine::GameObject> prefabKind0;
    Ref<Managed::OrvanEngine::GameObject> prefabKind2;
    Ref<Managed::OrvanEngine::GameObject> prefabKind1;
    Ref<Managed::System::Collections::Generic::List<Ref<Managed::OrvanEngine::GameObject>>> spawned;

    static constexpr int32_t MaxClutter = 200;
    static constexpr float ClutterRadius = 1200.0f;
    static constexpr const char* ClutterTextBefore = "Spawning ";
    static constexpr const char* ClutterTextAfter = " clutter bodies";

    void ctor();
    // Its anchor points (active ones, itself and its children) in hierarchy order.
    Ref<Array<Ref<AnchorPoint>>> Anchors();
    // Each record moves the first anchor point of its kind not moved yet to its position (z kept); records beyond
    // the points of a kind are skipped. An unknown kind name raises.
    void ApplyAnchors(Ref<Array<NamedPosition>> anchors);

    // A clone at a random angle, parented under the spawn parent with its world place kept.
    Ref<Managed::OrvanEngine::GameObject> SpawnAt(Ref<Managed::OrvanEngine::GameObject> prefab, Managed::OrvanEngine::Vector2 position);
    void SpawnAtScreenPoint(Managed::OrvanEngine::Vector2 screenPoint);
    // An unknown kind name raises; the clutter follows the layout's spawns.
    void BuildFromLayout(Ref<LevelSetup> layout);
    void SpawnClutter();
    void ClearSpawned();
};

void RegisterScreenPointSpawner(zorbel::ImageBuilder& b);

}  // namespace Game

ZORBEL_ENUM_DECL(Game::AnchorKind)
