// The parts the game's menus and idle hint work on, made under a holder in a test's scene: the message panel (an
// image with its fader, stored closed) with its message text and extra control, the panel group and activator, and
// a pair of hint faders.
#pragma once
#include "Game/Framework/ActivationHelpers.h"
#include "Game/Framework/MenuEventBinder.h"
#include "Game/Framework/HelpPages.h"
#include "Game/Framework/MenuPanels.h"
#include "Game/Framework/TapBehaviours.h"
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

// The help pages' manager on holder, with a sprite page for every level category, its popup (sprite renderer, fader
// and popup tap over four hidden faded parts and a faded panel, each with its sprite renderer; hidden) and object pages' root, and one object for each
// fader group tag; make(name, tag, parent) makes the test's tagged objects.
template<class Make>
zorbel::Ref<Game::ProgressManager> AddHelpPages(zorbel::Ref<Managed::OrvanEngine::GameObject> holder, Make make)
{
    using Managed::OrvanEngine::GameObject;
    zorbel::Ref<GameObject> popup = MakeChildObject(holder, "HelpPopup");
    popup->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
    popup->AddComponent<Game::ColorFader>();
    zorbel::Ref<Game::TapBehaviourC> tap = popup->AddComponent<Game::TapBehaviourC>();
    for (zorbel::Ref<Game::ColorFader>* fader : {&tap->faderA, &tap->faderB, &tap->faderC, &tap->faderD})
    {
        zorbel::Ref<GameObject> part = MakeChildObject(popup, "HelpPart");
        part->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
        *fader = part->AddComponent<Game::ColorFader>();
        part->SetActive(false);
    }
    tap->panelObject = MakeChildObject(popup, "HelpPanel");
    tap->panelObject->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
    tap->panelObject->AddComponent<Game::ColorFader>();
    popup->SetActive(false);
    for (const char* group : {"FaderGroupA", "FaderGroupB", "FaderGroupC"})
        make(group, group, holder);
    zorbel::Ref<Game::ProgressManager> manager = holder->AddComponent<Game::ProgressManager>();
    manager->popup = popup;
    manager->objectPageRoot = MakeChildObject(holder, "ObjectPages");
    manager->pages = Managed::System::Array<zorbel::Ref<Game::ProgressRecord>>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        manager->pages[i] = zorbel::New<Game::ProgressRecord>();
        manager->pages[i]->kind = static_cast<Game::LevelCategory>(i);
    }
    return manager;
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
