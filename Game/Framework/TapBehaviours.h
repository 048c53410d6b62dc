// The game's tappable on-screen objects: a tap detector with a switch name and an on/off state that named game
// events flip, a short press animation, a shrink while off, and a message or game event sent on a tap (at once or
// after a delay). Its statics send the named switch events.
#pragma once
#include <cstdint>

#include "Game/Framework/SwitchId.h"
#include "Game/Mechanics/TapDetector.h"
#include "Managed/Engine/AnimationModule/Animator.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Game {

class TapBehaviourBase : public TapDetector {
    ZORBEL_CLASS(TapBehaviourBase, TapDetector)
    using String = Managed::System::String;
    using Vector3 = Managed::OrvanEngine::Vector3;

    Ref<String> switchName;
    bool useSendMessage;
    Ref<String> tapMessage;
    Ref<String> tapEvent;
    bool tapWhenOff;
    Ref<String> offTapEvent;
    bool routeMessages;
    bool on;
    bool exclusiveAction;
    float sendDelay;
    bool delaySend;
    float startDelay;
    float pressSpeed;
    float shrinkSpeed;
    bool keepInputA;
    bool keepInputB;
    bool debugLog;
    Vector3 originalScale;
    Vector3 pressedScale;
    Vector3 hiddenScale;
    bool pressing;
    bool tapsAllowed;
    float pressTimer;
    Ref<String> pendingMessage;

    static constexpr const char* UnsupportedActionText = "This tap behaviour has no exclusive action: ";
    static constexpr const char* UnsupportedRouteText = "This tap behaviour routes no messages: ";
    static constexpr const char* ShrinkLogText = " shrinking, x ";
    static constexpr const char* SwitchOnLogText = "Switch on: ";
    static constexpr const char* SwitchOffLogText = "Switch off: ";
    static constexpr const char* StartFollowUpMethod = "AfterStart";
    static constexpr const char* PendingDispatchMethod = "DispatchPending";
    static constexpr const char* TapTargetMissingPrefix = "No tap behaviour is named \"";
    static constexpr const char* TapTargetMissingSuffix = "\".";
    // The time the press target stays on the pressed scale.
    static constexpr float PressedSeconds = 0.1f;

    void ctor();
    void Start();
    void Update();
    void OnTap() override;

    virtual Ref<String> DefaultMessage() { return nullptr; }
    virtual void ExclusiveAction();
    virtual void RouteMessage(Ref<String> message);
    // The base performs its message at once.
    virtual void PerformMessage(Ref<String> message) { Dispatch(message); }

    void StartPress();
    void QueueDispatch(Ref<String> message);
    void DispatchPending();
    void Dispatch(Ref<String> message);
    void SendTapEvent();
    void SwitchOnByName(Ref<Managed::System::Object> name);
    void SwitchOffByName(Ref<Managed::System::Object> name);
    void TurnOn() { on = true; }
    void TurnOff() { on = false; }
    void AllowTaps() { tapsAllowed = true; }
    void BlockTaps() { tapsAllowed = false; }
    void EnableInputIfNamed(Ref<String> name);
    void DisableInputUnlessKept();
    void EnableInputUnlessKept();
    void DisableInput() { SetChildInputEnabled(false); }
    void EnableInput() { SetChildInputEnabled(true); }
    void SetChildInputEnabled(bool enable);
    void ResetNamedSwitch();
    Ref<String> GetSwitchName() { return switchName; }
    // The operation run startDelay seconds after start.
    void AfterStart() {}

    static void SendSwitchOff(Ref<String> name);
    static void SendSwitchOn(Ref<String> name);
    static void SendSwitchOffId(SwitchId id);
    static void SendSwitchOnId(SwitchId id);
    static void SendRelayA(SwitchId id);
    static void SendRelayB(SwitchId id);
    static void SwitchPair(Ref<String> a, Ref<String> b);
    static void SwitchPairReversed(Ref<String> a, Ref<String> b);
    static Ref<TapBehaviourBase> FindByName(Ref<String> name);
    static void AllowTapsOn(Ref<String> name);
    static void BlockTapsOn(Ref<String> name);

private:
    void Animate();
    bool Matches(Ref<Managed::System::Object> name);
};

// Performs its message through the delayed dispatch.
class TapBehaviourA final : public TapBehaviourBase {
    ZORBEL_CLASS(TapBehaviourA, TapBehaviourBase)
    void PerformMessage(Ref<String> message) override { QueueDispatch(message); }
};

class ColorFader;

// A popup with four faded parts and a faded panel: opening shows and starts them, a tap closes it and hides it
// half a second later.
class TapBehaviourC final : public TapBehaviourBase {
    ZORBEL_CLASS(TapBehaviourC, TapBehaviourBase)
    Ref<ColorFader> faderA;
    Ref<ColorFader> faderB;
    Ref<ColorFader> faderC;
    Ref<ColorFader> faderD;
    Ref<Managed::OrvanEngine::GameObject> panelObject;

    static constexpr const char* PopupOpenedEvent = "OnPopupOpened";
    static constexpr const char* PopupClosedEvent = "OnPopupClosed";
    static constexpr const char* HideMethod = "Hide";
    static constexpr float HideDelay = 0.5f;

    void ctor();
    void ExclusiveAction() override { Close(); }
    void Open();
    void Close();
    void Hide();
    void HideNow() { Hide(); }
    void SetTaggedRenderersEnabled(bool enable);
    void SetSprite(Ref<Managed::OrvanEngine::Component> target, Ref<Managed::OrvanEngine::Sprite> sprite);
};

// Its tap closes the popup it names.
class TapBehaviourB final : public TapBehaviourBase {
    ZORBEL_CLASS(TapBehaviourB, TapBehaviourBase)
    Ref<TapBehaviourC> target;
    void ctor();
    void ExclusiveAction() override;
};

class ProgressManager;

// Its tap moves the help pages on by one, or back by one, and shows the page then current.
class TapBehaviourD final : public TapBehaviourBase {
    ZORBEL_CLASS(TapBehaviourD, TapBehaviourBase)
    Ref<ProgressManager> pages;
    bool backwards;
    void ctor();
    void ExclusiveAction() override;
};

// Its tap unlocks its animator's hint once the current level is past the hint threshold.
class TapBehaviourE final : public TapBehaviourBase {
    ZORBEL_CLASS(TapBehaviourE, TapBehaviourBase)
    Ref<Managed::OrvanEngine::Animator> animator;
    static constexpr const char* UnlockParameter = "Unlocked";
    static constexpr const char* UnlockSwitchName = "Hint";
    void ctor();
    void ExclusiveAction() override { Unlock(); }
    void Unlock();
    void UnlockAndSwitchOn();
};

// Sends its message as a game event with an integer value, which must have been set.
class TapBehaviourF final : public TapBehaviourBase {
    ZORBEL_CLASS(TapBehaviourF, TapBehaviourBase)
    int32_t eventValue;
    static constexpr int32_t UnsetValue = -999;
    static constexpr const char* MissingValueText = "The tap's event value was never set.";
    void ctor();
    void PerformMessage(Ref<String> message) override;
};

}  // namespace Game
