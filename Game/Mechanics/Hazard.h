// A hazard holds one attached object cloned from its prefab at its carrier's place; releasing it removes the
// attached object when asked to and makes a new one when none is left. The delayed mover is the hazard the level
// flow drives: it removes its attached object for the first level and otherwise starts it after a delay.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using zorbel::Ref;

class Hazard : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(Hazard, Managed::OrvanEngine::MonoBehaviour)
    // A level-kind value: which skin the attached object wears.
    int32_t kind;
    Ref<Managed::OrvanEngine::GameObject> prefab;
    // Where a new attached object is placed; hidden while one is attached.
    Ref<Managed::OrvanEngine::GameObject> carrier;
    Ref<Managed::OrvanEngine::GameObject> attached;
    // Set: a release removes the attached object before it makes a new one.
    bool releaseAttached;

    void DestroyAttached();
    void Release();
    void RespawnWithKind(int32_t newKind);
    // Shows the carrier, clones the prefab at its place with its local scale, keeps the clone under the hazard and
    // hides the carrier. Without a carrier or a prefab there is nothing to clone.
    void Respawn();
    virtual Ref<Managed::OrvanEngine::GameObject> GetPrefab() { return prefab; }
};

class DelayedMoverBase : public Hazard {
    ZORBEL_CLASS(DelayedMoverBase, Hazard)
    float startDelay;
    static constexpr const char* StartMethod = "StartMoving";

    // Schedules the start by name after the delay.
    void DelayedStart();
    // The by-name entry the delayed start runs: a release, which makes the attached object when none is left.
    void StartMoving();
};

class DelayedMover final : public DelayedMoverBase {
    ZORBEL_CLASS(DelayedMover, DelayedMoverBase)

    // The first active one on the game root or under it; null when there is none or the root is destroyed. Raises
    // when there is no root.
    static Ref<DelayedMover> Find();
    // The first level outside the editor starts without its attached object; other levels start it after the delay.
    void Begin();
    void RemoveAttached() { DestroyAttached(); }
    void ReleaseAttached() { Release(); }
};

void RegisterHazards(zorbel::ImageBuilder& b);

}  // namespace Game
