// The parts the game's menus and idle hint work on, made under a holder in a test's scene: the message panel (an
// image with its fader, stored closed) with its message text and extra control, the panel group and activator, and
// a pair of hint faders.
#pragma once
#include "Game/Framework/ActivationHelpers.h"
#include "Game/Framework/MenuEventBinder.h"
#include "Game/Framework/MenuPanels.h"
#include "Game/Framework/TagRegistry.h"
#include "Managed/UI/UiImageGraphic.h"

namespace orvan::test {

inline zorbel::Ref<Managed::OrvanEngine::GameObject> MakeChildObject(
    zorbel::Ref<Managed::OrvanEngine::GameObject> parent, const char* name)
{
    auto child = zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8(name));
    child->get_transform()->SetParent(parent->get_transform());
    return child;
}

// A binder on holder whose panel, text, extra control and fader are children of holder; the panel starts closed.
// The tap gates it closes and opens are the game root's registry; without one, a registry on holder.
inline zorbel::Ref<Game::MenuEventBinder> AddMessagePanel(zorbel::Ref<Managed::OrvanEngine::GameObject> holder)
{
    if (!Game::TagRegistry::get_Instance()) holder->AddComponent<Game::TagRegistry>();
    zorbel::Ref<Game::MenuEventBinder> binder = holder->AddComponent<Game::MenuEventBinder>();
    binder->panel = MakeChildObject(holder, "MessagePanel");
    binder->panel->AddComponent<Managed::OrvanEngine::UI::UiImage>();
    binder->panelFader = binder->panel->AddComponent<Game::ColorFader>();
    binder->messageText = MakeChildObject(binder->panel, "MessageText")->AddComponent<Managed::OrvanEngine::UI::UiText>();
    binder->extraButton = MakeChildObject(binder->panel, "ExtraButton");
    binder->panel->SetActive(false);
    return binder;
}

// The menus' panel group and the panel activator on holder, each with an empty panel of its own (the level panel
// stored hidden).
inline void AddMenuPanels(zorbel::Ref<Managed::OrvanEngine::GameObject> holder)
{
    holder->AddComponent<Game::AnimatedPanelGroup>()->panel = MakeChildObject(holder, "GroupPanel");
    zorbel::Ref<Managed::OrvanEngine::GameObject> levelPanel = MakeChildObject(holder, "LevelPanel");
    levelPanel->SetActive(false);
    holder->AddComponent<Game::PanelActivatorSingleton>()->panel = levelPanel;
}

// Gives a hint toggle its two faders, on children of its own object; they do not tick (there is nothing to colour).
inline zorbel::Ref<Game::ActivationToggleF> WithHintFaders(zorbel::Ref<Game::ActivationToggleF> toggle)
{
    for (auto* fader : {&toggle->faderA, &toggle->faderB})
    {
        zorbel::Ref<Managed::OrvanEngine::GameObject> part = MakeChildObject(toggle->get_gameObject(), "HintPart");
        *fader = part->AddComponent<Game::ColorFader>();
        (*fader)->set_enabled(false);
    }
    return toggle;
}

}  // namespace orvan::test
