#include "Game/Mechanics/MechanicsHelpers.h"

#include <string>

#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"

namespace Game {

void SpeedButton::Cycle() {
    if (!GameSettings::IsVariantA()) return;
    const float next = Managed::OrvanEngine::Time::get_timeScale() + 2.0f;
    Managed::OrvanEngine::Time::set_timeScale(next < 6.0f ? next : 1.0f);
}

void SpriteOrienter::SetSprite(int32_t index) {
    GetComponent<Managed::OrvanEngine::SpriteRenderer>()->set_sprite(sprites[index]);
}

void TapCooldown::Restart() { startTime = Managed::OrvanEngine::Time::get_unscaledTime(); }

Ref<Managed::System::String> TapCooldown::ElapsedText() {
    const float elapsed = Managed::OrvanEngine::Time::get_unscaledTime() - startTime;
    return Managed::System::String::FromUtf8(std::to_string(Managed::OrvanEngine::Mathf::RoundToInt(elapsed)));
}

ZORBEL_CLASS_BEGIN(SpeedButton, "", "SpeedButton", GameImage)
    ZORBEL_METHOD(Cycle, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteOrienter, "", "SpriteOrienter", GameImage)
    ZORBEL_FIELD(sprites, zorbel::kPublic)
    ZORBEL_METHOD(SetSprite, zorbel::kPublic)
ZORBEL_CLASS_END()

void DestroyBroadcast::Trigger() {
    BroadcastMessage(Managed::System::String::FromUtf8(GameText::PlayerStartMessage),
        Managed::OrvanEngine::SendMessageOptions::DontRequireReceiver);
    Invoke(Managed::System::String::FromUtf8(DestroyMethod), DestroyDelay);
}

void DestroyBroadcast::DestroyNow() { Destroy(get_gameObject()); }

ZORBEL_CLASS_BEGIN(DestroyBroadcast, "", "DestroyBroadcast", GameImage)
    ZORBEL_METHOD(Trigger, zorbel::kPublic)
    ZORBEL_METHOD(DestroyNow, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TapCooldown, "", "TapCooldown", GameImage)
    ZORBEL_FIELD(startTime, zorbel::kPrivate)
    ZORBEL_METHOD(Restart, zorbel::kPublic)
    ZORBEL_METHOD(ElapsedText, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DelayedReparent, "", "DelayedReparent", GameImage)
    ZORBEL_FIELD(on, zorbel::kPublic)
ZORBEL_CLASS_END()


void RegisterMechanicsHelpers(zorbel::ImageBuilder& b) {
    b.Add<SpeedButton>();
    b.Add<SpriteOrienter>();
    b.Add<TapCooldown>();
    b.Add<DestroyBroadcast>();
    b.Add<DelayedReparent>();
}

}  // namespace Game
