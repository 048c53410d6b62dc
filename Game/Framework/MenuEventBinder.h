// The game's one modal message panel: a text with a primary and a secondary button action (and an optional extra
// control). While it is open every tap gate is closed; closing it opens them again.
#pragma once
#include <cstdint>

#include "Game/Framework/ColorFader.h"
#include "Game/Framework/SingletonBehaviour.h"
#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/UI/UiText.h"

namespace Game {

class MenuEventBinder final : public SingletonBehaviour<MenuEventBinder> {
    ZORBEL_CLASS(MenuEventBinder, SingletonBehaviour<MenuEventBinder>)
    using Action = Managed::OrvanEngine::Events::EventAction<>;
    using ActionList = Managed::OrvanEngine::Events::OrvanEvent;
    using String = Managed::System::String;

    Ref<GameObject> panel;
    Ref<Managed::OrvanEngine::UI::UiText> messageText;
    Ref<GameObject> extraButton;
    Ref<ColorFader> panelFader;
    Ref<ActionList> primaryAction;
    Ref<ActionList> secondaryAction;
    bool secondaryEnabled;

    // The font size that -1 stands for.
    static constexpr int32_t DefaultFontSize = 42;

    void ctor();
    bool IsOpen() { return panel->get_activeSelf(); }
    void Close();
    void CloseForwarder() { Close(); }
    void OnPrimaryButton();
    void OnSecondaryButton();
    void ReleaseInputLock();
    void Unused() {}

    void Show(Ref<String> text, int32_t fontSize, bool showExtra, Ref<Action> primary, Ref<Action> secondary);
    void ShowConfirm(Ref<String> text, Ref<Action> primary) { Show(text, -1, false, primary, CloseAction()); }
    void ShowMessage(Ref<String> text, int32_t fontSize) { Show(text, fontSize, false, CloseAction(), CloseAction()); }
    void ShowConfirm(Ref<String> text, int32_t fontSize, Ref<Action> primary) {
        Show(text, fontSize, false, primary, CloseAction());
    }
    void ShowNotice(Ref<String> text, int32_t fontSize);
    void ShowWithExtra(Ref<String> text, Ref<Action> primary) { Show(text, -1, true, primary, CloseAction()); }
    void ShowWithExtra(Ref<String> text, int32_t fontSize, Ref<Action> primary) {
        Show(text, fontSize, true, primary, CloseAction());
    }

private:
    Ref<Action> CloseAction() { return Action::Bind<&MenuEventBinder::CloseForwarder>(this); }
    static void ResetHazardTimer();
};

}  // namespace Game
