// A hazard shows a level object as a copy: its source (by default a prefab) cloned at a hidden placeholder's place
// and parented under the hazard, rebuilt on request or thrown away every frame. The delayed movers the level flow
// drives derive from it.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using zorbel::Ref;

class Hazard : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(Hazard, Managed::OrvanEngine::MonoBehaviour)
    // A level-kind value: which skin the copy wears.
    int32_t kind;
    Ref<Managed::OrvanEngine::GameObject> sourcePrefab;
    // Kept inactive; its transform gives the copy's position, rotation and local scale.
    Ref<Managed::OrvanEngine::GameObject> placeholder;
    // Set: the copy lasts one frame and every refresh makes a new one.
    bool refreshEveryFrame;
    Ref<Managed::OrvanEngine::GameObject> copy;

    static constexpr const char* RefreshMessage = "OnHazardRefresh";

    virtual Ref<Managed::OrvanEngine::GameObject> GetSource() { return sourcePrefab; }
    // Clones the source at the placeholder unless a copy is alive; without a source the placeholder stays shown.
    void MakeCopy();
    void ClearCopy();
    void Refresh();
    void OnHazardRefresh() { Refresh(); }
    void Rebuild();
    // Moves the placeholder (shown only meanwhile), then refreshes.
    void PlaceAt(float x, float y, float z);
    void HidePlaceholder();
    Ref<Managed::OrvanEngine::GameObject> GetCopy() { return copy; }
    void Update();
    // The board's kind, then a fresh copy.
    void RespawnWithKind(int32_t newKind);
};

class DelayedMoverBase : public Hazard {
    ZORBEL_CLASS(DelayedMoverBase, Hazard)
    float startDelay;
    bool clearOnly;
    static constexpr const char* StartMethod = "StartMoving";
    static constexpr const char* ScheduledMethod = "ClearOrRestart";
    static constexpr float ScheduleDelay = 1.0f;

    // Schedules the start by name after the delay.
    void DelayedStart();
    // The by-name entry the delayed start runs.
    void StartMoving() { Refresh(); }
    // Schedules the clear-or-restart by name, a second from now.
    void ScheduleNamed();
    void ClearNow() { ClearCopy(); }
    void OnLevelEnded() { ClearCopy(); }
    void OnLevelRestarted() { ClearCopy(); }
    void OnMenuOpened() { ClearCopy(); }
    void RestartNow() { Refresh(); }
    void ClearOrRestart();
};

class DelayedMover final : public DelayedMoverBase {
    ZORBEL_CLASS(DelayedMover, DelayedMoverBase)

    // The first active one on the game root or under it; null when there is none or the root is destroyed. Raises
    // when there is no root.
    static Ref<DelayedMover> Find();
    // The first level outside the editor starts without its copy; other levels start it after the delay.
    void Begin();
    void RemoveAttached() { ClearCopy(); }
    void ReleaseAttached() { Refresh(); }
};

// Puts the hazard on its own object at the director's start object.
class TargetFollower final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TargetFollower, Managed::OrvanEngine::MonoBehaviour)

    void PlaceAtStart();
    void OnLevelBegin() { PlaceAtStart(); }
    // Only in the editor mode, which also gates saving the camera view.
    void PlaceAtStartIfAllowed();
};

void RegisterHazards(zorbel::ImageBuilder& b);

}  // namespace Game
