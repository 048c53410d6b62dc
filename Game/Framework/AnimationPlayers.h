// Script components that play named clips of their object's legacy animation: the plain player, the two-state
// (in and out) player and the proxy that plays one configured clip from several entry points.
#pragma once
#include "Managed/Engine/AnimationModule/Animation.h"
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using zorbel::Ref;

class AnimationPlayer : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(AnimationPlayer, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Animation> animation;

    static constexpr const char* MissingAnimationText = " has no animation to play.";

    void Awake() { animation = GetComponent<Managed::OrvanEngine::Animation>(); }
    // Stops what is playing, then plays the clip; without a live animation only warns.
    void Play(Ref<Managed::System::String> clip);
};

class TwoStateAnimation final : public AnimationPlayer {
    ZORBEL_CLASS(TwoStateAnimation, AnimationPlayer)
    Ref<Managed::System::String> inClip;
    Ref<Managed::System::String> outClip;

    void PlayIn() { Play(inClip); }
    void PlayOut() { Play(outClip); }
};

class AnimationPlayerProxy final : public AnimationPlayer {
    ZORBEL_CLASS(AnimationPlayerProxy, AnimationPlayer)
    Ref<Managed::System::String> clip;

    static constexpr const char* DefaultClipName = "Show";

    void ctor();
    void PlayClip() { Play(clip); }
    void OnShow() { Play(clip); }
    void OnTapped() { Play(clip); }
};

void RegisterAnimationPlayers(zorbel::ImageBuilder& b);

}  // namespace Game
