// A box collider fitted to what the main camera shows, reaching a fifth of the view's width past its right edge;
// and the fast-forward control of a level.
#pragma once
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using zorbel::Ref;

class ScreenEdgeColliders final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ScreenEdgeColliders, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Camera> viewCamera;

    static constexpr float OffsetFraction = 0.2f;

    void Start();
    // Every frame, so the box follows zoom and camera movement at once.
    void LateUpdate() { FitToView(); }
    void FitToView();
    void Refit() { FitToView(); }
};

// Steps the time scale by 2 while below 6 (else back to 1), in the first game variant only.
class GameSpeedControl final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(GameSpeedControl, Managed::OrvanEngine::MonoBehaviour)
    void StepSpeed();
    void OnSpeedButton() { StepSpeed(); }
    static void ResetSpeed();
    void OnLevelStarted() { ResetSpeed(); }
    void OnLevelEnded() { ResetSpeed(); }
    void OnLevelRestarted() { ResetSpeed(); }
    void OnMenuOpened() { ResetSpeed(); }
};

void RegisterScreenEdges(zorbel::ImageBuilder& b);

}  // namespace Game
