// The small show/hide components level designers wire to game events and buttons: controllers that show or hide a
// target with a broadcast, a fader answering named switches, plain activation toggles, and the marker components
// that only carry configured values.
#pragma once
#include <cstdint>

#include "Game/EffectScripts/ParticleEmissionHelper.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Zorbel/Corlib/Array.h"

namespace Game {

class LevelObjectController : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelObjectController, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* LevelHideMessage = "OnLevelHide";

    virtual zorbel::Ref<Managed::OrvanEngine::GameObject> GetTarget() = 0;
    // On, then the intro-opened message broadcast to it; nothing without a target.
    void ShowTarget();
    void ShowTargetNow() { ShowTarget(); }
    // The hide message broadcast to it, then off.
    void HideTarget();
};

// The current level's panel child.
class LevelObjectControllerB final : public LevelObjectController {
    ZORBEL_CLASS(LevelObjectControllerB, LevelObjectController)
    zorbel::Ref<Managed::OrvanEngine::GameObject> GetTarget() override;
};

class LevelObjectControllerC final : public LevelObjectController {
    ZORBEL_CLASS(LevelObjectControllerC, LevelObjectController)
    zorbel::Ref<Managed::OrvanEngine::GameObject> target;
    zorbel::Ref<Managed::OrvanEngine::GameObject> GetTarget() override { return target; }
};

// Stops or restarts its own fader when the named switch goes off or on.
class ComponentToggle final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ComponentToggle, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::System::String> switchName;
    void StopFaderIfNamed(zorbel::Ref<Managed::System::Object> name);
    void StartFaderIfNamed(zorbel::Ref<Managed::System::Object> name);
};

class ActivationToggleA final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ActivationToggleA, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::GameObject> target;
    void Hide() { target->SetActive(false); }
};

// Three toggles of the same two operations, wired to different events.
class ActivationToggleB final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ActivationToggleB, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::GameObject> target;
    void Hide() { target->SetActive(false); }
    void Show() { target->SetActive(true); }
};

class ActivationToggleD final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ActivationToggleD, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::GameObject> target;
    void Hide() { target->SetActive(false); }
    void Show() { target->SetActive(true); }
};

class ActivationToggleK final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ActivationToggleK, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::GameObject> target;
    void Hide() { target->SetActive(false); }
    void Show() { target->SetActive(true); }
};

// Switches its target, or its own object without one; the third event's show stops the first event's hides.
class ActivationToggleC final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ActivationToggleC, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::GameObject> target;
    bool hideOnFirst;
    bool hideOnSecond;
    bool showOnThird;

    void ctor();
    void Set(bool on);
    void HideIfFirst();
    void HideIfSecond();
    void ShowIfThird();
    void Hide() { Set(false); }
    void HideNow() { Set(false); }
    void Show() { Set(true); }
};

class ActivationToggleE final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ActivationToggleE, Managed::OrvanEngine::MonoBehaviour)
    void HideSelf() { get_gameObject()->SetActive(false); }
};

class ActivationToggleG final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ActivationToggleG, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::GameObject> target;
    void Show() { target->SetActive(true); }
};

// Only while editing or test-playing a level.
class ActivationToggleH final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ActivationToggleH, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::GameObject> target;
    void Show();
    void Hide();
};

// Shown on the first level only.
class ActivationToggleI final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ActivationToggleI, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::GameObject> target;
    void Apply();
    void OnLevelBegin() { Apply(); }
    void OnLevelStarted() { Apply(); }
    void Start() { Apply(); }
};

class ActivationToggleJ final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ActivationToggleJ, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::System::Array<zorbel::Ref<Managed::OrvanEngine::GameObject>>> shown;
    zorbel::Ref<Managed::System::Array<zorbel::Ref<Managed::OrvanEngine::GameObject>>> hidden;
    void HideAll();
    void ShowAll();
};

class LevelObjectToggle final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelObjectToggle, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::GameObject> target;
    void Hide() { target->SetActive(false); }
    void HideNow() { Hide(); }
    void Show() { target->SetActive(true); }
    void ShowNow() { Show(); }
    // The level's own switch: off when off is true, else on.
    static void SendToggleSwitch(bool off);
};

class NamedActivatorB final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(NamedActivatorB, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::GameObject> target;
    static constexpr const char* MissingTargetSuffix = " has no target to show.";
    // Warns instead when the target is missing.
    void Show();
};

class ActivationMover final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ActivationMover, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::GameObject> target;
    zorbel::Ref<Managed::OrvanEngine::GameObject> fadeObject;
    void ShowBoth();
    void HideBoth();
    void MoveTo(float x, float y, float z);
    void StopFade();
    void StartFade();
};

class BehaviourEnabler final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(BehaviourEnabler, Managed::OrvanEngine::MonoBehaviour)
    bool colliderOn;
    void ctor();
    // Nothing without a circle collider on its object.
    void EnableCollider();
    void DisableCollider();
};

// Particle emission switched by three handlers: off, on, off.
class ParticleAudioLink final : public ParticleEmissionHelper {
    ZORBEL_CLASS(ParticleAudioLink, ParticleEmissionHelper)
    void TurnEmissionOff() { StopEmission(); }
    void TurnEmissionOn() { StartEmission(); }
    void EndEmission() { StopEmission(); }
};

// Components that only carry configured values; nothing reads them.
class EmptyBehaviourA final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EmptyBehaviourA, Managed::OrvanEngine::MonoBehaviour)
};
class EmptyBehaviourB final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EmptyBehaviourB, Managed::OrvanEngine::MonoBehaviour)
};
class EmptyBehaviourF final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EmptyBehaviourF, Managed::OrvanEngine::MonoBehaviour)
};
class EmptyBehaviourG final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EmptyBehaviourG, Managed::OrvanEngine::MonoBehaviour)
};
class EmptyBehaviourC final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EmptyBehaviourC, Managed::OrvanEngine::MonoBehaviour)
    bool flag;
    void ctor();
};
class EmptyBehaviourD final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EmptyBehaviourD, Managed::OrvanEngine::MonoBehaviour)
    bool flag;
    void ctor();
};
class EmptyBehaviourH final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EmptyBehaviourH, Managed::OrvanEngine::MonoBehaviour)
    float amount;
    void ctor();
    void First() {}
    void Second() {}
};
class EmptyBehaviourI final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EmptyBehaviourI, Managed::OrvanEngine::MonoBehaviour)
    float amount;
    bool flag;
    int32_t index;
    void ctor();
};

void RegisterActivationToggles(zorbel::ImageBuilder& b);

}  // namespace Game
