/*
 * Plays animation clips by name and supplies the proxy's default clip. Every entry point of the
 * two derived players ends in AnimationPlayer::Play, which uses the animation that Awake looked up
 * on the same object.
 */
#include "Game/Framework/AnimationPlayers.h"

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {


void AnimationPlayer::Play(Ref<Managed::System::String> clip) {
    // Covers an object without an animation component as well as a call made before Awake has
    // filled the field; the warning starts with the object's name so it can be found.
    if (!animation) {
        Managed::OrvanEngine::Debug::LogWarning(Managed::System::String::Concat(get_gameObject()->get_name(), Lit(MissingAnimationText)));
        return;
    }
    if (animation->get_isPlaying()) animation->Stop();
    animation->Play(clip);
}

void AnimationPlayerProxy::ctor() {
    // Only a starting value: a clip name assigned to the field later replaces it.
    clip = Lit(DefaultClipName);
    AnimationPlayer::ctor();
}

ZORBEL_CLASS_BEGIN(AnimationPlayer, "", "AnimationPlayer", GameImage)
    ZORBEL_FIELD(animation, zorbel::kPublic)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(Play, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TwoStateAnimation, "", "TwoStateAnimation", GameImage)
    ZORBEL_FIELD(inClip, zorbel::kPublic)
    ZORBEL_FIELD(outClip, zorbel::kPublic)
    ZORBEL_METHOD(PlayIn, zorbel::kPublic)
    ZORBEL_METHOD(PlayOut, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AnimationPlayerProxy, "", "AnimationPlayerProxy", GameImage)
    ZORBEL_FIELD(clip, zorbel::kPublic)
    ZORBEL_METHOD(PlayClip, zorbel::kPublic)
    ZORBEL_METHOD(OnShow, zorbel::kPublic)
    ZORBEL_METHOD(OnTapped, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterAnimationPlayers(zorbel::ImageBuilder& b) {
    b.Add<AnimationPlayer>();
    b.Add<TwoStateAnimation>();
    b.Add<AnimationPlayerProxy>();
}

}  // namespace Game
