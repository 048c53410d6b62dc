// The menus' panels: groups of two-state animations played in and out together, the single-panel switch, the binder
// that puts a canvas in front of the main camera, and the back control that must be armed before it fires.
#pragma once
#include <cstdint>

#include "Game/Framework/AnimationPlayers.h"
#include "Game/Framework/SingletonBehaviour.h"
#include "Game/Framework/TapBehaviours.h"
#include "Zorbel/Corlib/Array.h"

namespace Game {

class AnimatedGroupBase : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(AnimatedGroupBase, Managed::OrvanEngine::MonoBehaviour)
    float followUpDelay;

    // The method the group's show schedules after its follow-up delay.
    static constexpr const char* GroupFollowUpMethod = "OnFollowUp";

    void ctor();
    virtual Ref<Managed::System::Array<Ref<TwoStateAnimation>>> GetTargets() = 0;
    virtual void OnHidden() {}
    void ShowAll();
    void PlayInAll();
    void HideAll();
    void OnFollowUp() {}
};

class AnimatedPanelGroup final : public AnimatedGroupBase {
    ZORBEL_CLASS(AnimatedPanelGroup, AnimatedGroupBase)
    Ref<GameObject> panel;

    // The first active group among the game root's children; null when the root is gone.
    static Ref<AnimatedPanelGroup> Find();
    Ref<Managed::System::Array<Ref<TwoStateAnimation>>> GetTargets() override;
    void Show();
    void Hide();
    void Close() { Hide(); }
    void HideNow() { Hide(); }
};

// A popup's panel group: showing it opens the panel and plays it in, except while the first-run intro is shown.
class AnimatedPopupGroup final : public AnimatedGroupBase {
    ZORBEL_CLASS(AnimatedPopupGroup, AnimatedGroupBase)
    Ref<GameObject> panel;

    Ref<Managed::System::Array<Ref<TwoStateAnimation>>> GetTargets() override;
    void Show();
};

class PanelActivatorSingleton final : public SingletonBehaviour<PanelActivatorSingleton> {
    ZORBEL_CLASS(PanelActivatorSingleton, SingletonBehaviour<PanelActivatorSingleton>)
    Ref<GameObject> panel;
    void ShowPanel() { panel->SetActive(true); }
};

class CanvasCameraBinder final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(CanvasCameraBinder, Managed::OrvanEngine::MonoBehaviour)
    // Screen space with camera, in front of the main camera.
    static constexpr int32_t CameraRenderMode = 1;
    void Bind();
    void Start() { Bind(); }
    void OnEnable() { Bind(); }
};

// The back control: Fire runs the game's back action only once armed, half a second after Arm.
class TapBehaviourH final : public TapBehaviourBase {
    ZORBEL_CLASS(TapBehaviourH, TapBehaviourBase)
    bool armed;
    Ref<Managed::System::Collections::IEnumerator> armRoutine;

    static constexpr float ArmDelay = 0.5f;

    void Arm();
    Ref<Managed::System::Collections::IEnumerator> ArmAfterDelay();
    void Disarm() { armed = false; }
    void Fire();
};

// The coroutine of ArmAfterDelay: one wait, then the control is armed.
class TapArming final : public Managed::System::Object, public Managed::System::Collections::IEnumerator {
    ZORBEL_CLASS(TapArming, Managed::System::Object)
    int32_t state;
    Ref<Managed::System::Object> current;
    Ref<TapBehaviourH> owner;

    bool MoveNext() override;
    Ref<Managed::System::Object> get_Current() override { return current; }
    void Reset() override;
};

}  // namespace Game
