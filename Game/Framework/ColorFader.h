// Colour fades: a fader moves its target's colour a fixed fraction per frame between a rest colour and a shown
// colour, with an optional start delay, timed hold and automatic show; presets and group dimming build on it.
#pragma once
#include <cstdint>

#include "Game/Framework/GameText.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Game {

using zorbel::Ref;
using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::MonoBehaviour;

class ColorFader : public MonoBehaviour {
    ZORBEL_CLASS(ColorFader, MonoBehaviour)
    bool fadingIn;
    bool running;
    Color restColour;
    Color shownColour;
    Color originalColour;
    Color lastColour;
    float showRate;
    float restRate;
    bool startTransparent;
    bool delayedStart;
    float startDelay;
    bool timedHold;
    float holdTime;
    bool autoShow;
    float autoShowAfter;
    float elapsed;
    float holdLeft;
    float delayElapsed;
    Ref<GameObject> target;
    int32_t rendererKind;   // -1 not known yet; 0 sprite renderer, 1 text mesh, 2 UI text, 3 other UI graphic
    bool snapToRest;

    // Names the camera-size broadcaster reads; the fader itself does not use them.
    static constexpr const char* OffMessageName = GameText::IntroOpenedMessage;
    static constexpr const char* OnMessageName = GameText::PlayerStartMessage;

    void ctor();
    void Start() { InitRunning(); }
    void Update() { Tick(); }

    void Init(bool run);
    void InitRunning() { Init(true); }
    void Restart();
    void RestartAfter(float delay);
    void StartFromFirstColour();
    void Stop() { fadingIn = false; }
    void SetFadingIn() { fadingIn = true; }
    void Pause() { running = false; }
    void Resume() { running = true; }
    void SnapToRest();
    void ApplyRest() { SetColour(restColour); }
    void ApplyOriginal() { SetColour(originalColour); }
    void SetRestAlpha(float alpha);
    void ClearNow();
    void SetTarget(Ref<GameObject> gameObject) { target = gameObject; }
    void SetRestRate(float rate) { restRate = rate; }
    // Resolves the renderer kind on the target on every call: sprite renderer, text mesh, UI text, other UI graphic.
    Color GetColour();
    // Writes to the component of the resolved kind (nothing while the kind is unknown).
    void SetColour(Color colour);
    void Tick();
    void StepToShown();
    Ref<GameObject> TargetObject();

private:
    // One frame's step: the colour read now, moved the fraction t toward goal, written back.
    void MoveColourToward(Color goal, float t);
};

class ColorFadeA final : public ColorFader {
    ZORBEL_CLASS(ColorFadeA, ColorFader)
    void Start() { InitHidden(); }
    void InitHidden();
    void Show() { StartFromFirstColour(); }
    void Hide() { Stop(); }
};

// Starts transparent; its fade-in starts again from the rest colour, and three receivers put back the colour the
// fader found on its target.
class ColorFadeB final : public ColorFader {
    ZORBEL_CLASS(ColorFadeB, ColorFader)
    void ctor();
    void FadeIn() { StartFromFirstColour(); }
    void ApplyStoredColour() { ApplyOriginal(); }
    void ApplyStoredColourOnShow() { ApplyOriginal(); }
    void ApplyStoredColourOnHide() { ApplyOriginal(); }
};

class ColorFadeC final : public ColorFader {
    ZORBEL_CLASS(ColorFadeC, ColorFader)
    bool hideOnEnable;
    bool hideOnInit;
    void ctor();
    void Start() { InitAndMaybeHide(); }
    void OnEnable() { MaybeHide(); }
    void InitAndMaybeHide();
    void MaybeHide();
};

// Gives every sprite renderer among its children a fader of its own, shown after a second.
class ColorFadeTarget final : public MonoBehaviour {
    ZORBEL_CLASS(ColorFadeTarget, MonoBehaviour)
    void Start() { AddFaders(); }
    void AddFaders();
};

// Dims and restores whole groups of sprites by fixed alpha steps; alpha is not clamped.
class SpriteColorFade final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteColorFade, MonoBehaviour)
    Ref<GameObject> groupA;
    Ref<GameObject> groupB;
    Ref<GameObject> groupC;
    Ref<GameObject> toggledObject;
    Ref<GameObject> groupD;
    static inline float SmallStep = 0.6f;
    static inline float FullStep = 1.0f;

    void Dim();
    void Undim();
    void SetToggledActive(bool flag) { toggledObject->SetActive(flag); }
    void AdjustAll(bool dim);
    static void AdjustGroup(Ref<GameObject> root, bool dim, float step);
};

}  // namespace Game
