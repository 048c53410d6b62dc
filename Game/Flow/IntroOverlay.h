// The first-run overlay shown before play, and the loader that builds the title or the play content at start.
#pragma once
#include "Game/Framework/SingletonBehaviour.h"
#include "Managed/Engine/CoreModule/SerializableEvents.h"

namespace Game {

using Managed::OrvanEngine::Events::EventAction;
using Managed::OrvanEngine::Events::OrvanEvent;

class IntroOverlay final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(IntroOverlay, Managed::OrvanEngine::MonoBehaviour)
    Ref<GameObject> overlay;
    Ref<OrvanEvent> closed;

    void ctor();
    // Shows the overlay and keeps the device awake; the callback (or the overlay's own empty handler) runs on close.
    void Open(Ref<EventAction<>> callback);
    void OpenPlain() { Open(nullptr); }
    // Hides the overlay; with the intro on, records it as seen and removes it for good.
    void Close();
    void ClosedByDefault() {}
};

class LevelLoader final : public SingletonBehaviour<LevelLoader> {
    ZORBEL_CLASS(LevelLoader, SingletonBehaviour<LevelLoader>)
    Ref<GameObject> titlePrefab;
    Ref<GameObject> playPrefab;
    Ref<GameObject> placeholder;
    Ref<IntroOverlay> introOverlay;
    bool startInPlay;
    Ref<GameObject> titleInstance;
    Ref<GameObject> playInstance;

    void Boot();
    // The engine's start message runs the boot.
    void Start() { Boot(); }
    // The title, or first the intro when it is on and has not been seen.
    void ShowTitleOrIntro();
    void BuildTitle();
    void BuildPlay();
    void DestroyTitle();
    void DestroyPlay();
    void Play();
    void PlayEditor();
    void BackToTitle();
    // The welcome message with its extra control; its primary action is the target's.
    void ShowTitleMessage(Ref<Managed::OrvanEngine::MonoBehaviour> target);
    // The delayed mover under the root lets its hazard go again.
    static void RespawnMover();
};

}  // namespace Game
