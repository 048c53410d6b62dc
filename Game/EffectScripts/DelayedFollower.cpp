/*
 * Waits for a delayed call made by name, then closes part of the gap to the target in each frame.
 * Start and OnEnable can both schedule that call, but startOnEnable picks just one of them, so the
 * first activation does not schedule it twice.
 */
#include "Game/EffectScripts/DelayedFollower.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

namespace {
// The delayed call names the method that starts the following.
constexpr const char* kBeginFollowing = "BeginFollowing";
}

void DelayedFollower::ctor() {
    followSpeed = 0.5f;
    MonoBehaviour::ctor();
}

void DelayedFollower::Start() {
    if (!startOnEnable) Invoke(Managed::System::String::FromUtf8(kBeginFollowing), delay);
}

void DelayedFollower::OnEnable() {
    if (startOnEnable) Invoke(Managed::System::String::FromUtf8(kBeginFollowing), delay);
}

void DelayedFollower::Update() {
    if (!following) return;
    Ref<Managed::OrvanEngine::Transform> own = get_transform();
    // The step is a share of the remaining gap: at speed 0.5 and a 0.02 second frame it is 1
    // percent, so the object slows as it gets near. The target must be set by the time following
    // begins.
    own->set_position(Managed::OrvanEngine::Vector3::Lerp(own->get_position(), target->get_position(),
                                                          Managed::OrvanEngine::Time::get_deltaTime() * followSpeed));
}

// BeginFollowing has to stay registered under this name, because Invoke looks it up by string.
ZORBEL_CLASS_BEGIN(DelayedFollower, "", "DelayedFollower", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(followSpeed, zorbel::kPublic)
    ZORBEL_FIELD(delay, zorbel::kPublic)
    ZORBEL_FIELD(startOnEnable, zorbel::kPublic)
    ZORBEL_FIELD(following, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnEnable, zorbel::kPrivate)
    ZORBEL_METHOD(BeginFollowing, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterDelayedFollower(zorbel::ImageBuilder& b) { b.Add<DelayedFollower>(); }

}  // namespace Game
