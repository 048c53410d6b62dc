// The level's anchor points, kept by the spawner that owns them: a setup stores each one's kind and place, and
// starting a chosen setup puts them back.
#pragma once
#include <cstdint>

#include "Game/Flow/LevelData.h"
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

enum class AnchorKind : int32_t { Spawn = 0, Target = 1, Extra = 2 };

class AnchorPoint final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(AnchorPoint, Managed::OrvanEngine::MonoBehaviour)
    AnchorKind kind;

    // Its kind's name and its position in the plane.
    NamedPosition AnchorRecord();
};

class ScreenPointSpawner final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ScreenPointSpawner, Managed::OrvanEngine::MonoBehaviour)

    // Its anchor points (active ones, itself and its children) in hierarchy order.
    Ref<Array<Ref<AnchorPoint>>> Anchors();
    // Each record moves the first anchor point of its kind not moved yet to its position (z kept); records beyond
    // the points of a kind are skipped. An unknown kind name raises.
    void ApplyAnchors(Ref<Array<NamedPosition>> anchors);
};

void RegisterScreenPointSpawner(zorbel::ImageBuilder& b);

}  // namespace Game

ZORBEL_ENUM_DECL(Game::AnchorKind)
