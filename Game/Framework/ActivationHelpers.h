// Objects shown and hidden by the game's named switches and by the idle hint.
#pragma once
#include "Game/Framework/ColorFader.h"

namespace Game {

// Shows or hides one target object when a switch event names the tap behaviour under it.
class NamedObjectSwitch final : public MonoBehaviour {
    ZORBEL_CLASS(NamedObjectSwitch, MonoBehaviour)
    using String = Managed::System::String;
    Ref<GameObject> target;
    bool inverted;
    bool debugLog;
    Ref<String> switchName;
    bool lastWasOn;

    static constexpr const char* NamedOnLogText = " switched on";
    static constexpr const char* NamedOffLogText = " switched off";
    static constexpr const char* NamedSwitchMissingPrefix = "The named switch (";

    void Start();
    void SwitchOnByName(Ref<Managed::System::Object> name);
    void SwitchOffByName(Ref<Managed::System::Object> name);
    // Answers its own switch-on and restarts the target's fade.
    void Reset();
    bool IsTargetHidden() { return !target->get_activeSelf(); }
};

// Shows and hides a pair of faders together.
class ActivationToggleF final : public MonoBehaviour {
    ZORBEL_CLASS(ActivationToggleF, MonoBehaviour)
    Ref<ColorFader> faderA;
    Ref<ColorFader> faderB;
    void ShowBoth();
    void HideBoth();
    static void ShowFader(Ref<ColorFader> fader);
};

}  // namespace Game
