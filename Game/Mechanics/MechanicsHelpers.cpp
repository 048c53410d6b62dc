/*
 * Three independent scripts: one steps the global time scale, one changes the sprite or rotation
 * of its own object, and one measures the time since its last restart. The class blocks give the
 * runtime their fields and methods by name, and the register function adds all three to the image.
 */
#include "Game/Mechanics/MechanicsHelpers.h"

#include <string>

#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"

namespace Game {

void SpeedButton::Cycle() {
    if (!GameSettings::IsVariantA()) return;
    const float next = Managed::OrvanEngine::Time::get_timeScale() + 2.0f;
    // The limit itself is excluded: from 4 the next value is 6, which is not below 6, so the scale
    // returns to 1.
    Managed::OrvanEngine::Time::set_timeScale(next < 6.0f ? next : 1.0f);
}

void SpriteOrienter::ShowSprite(int32_t index) {
    GetComponent<Managed::OrvanEngine::SpriteRenderer>()->set_sprite(sprites[index]);
}

void SpriteOrienter::ResetRotation() {
    get_transform()->set_rotation(Managed::OrvanEngine::Quaternion::get_identity());
}

// Unscaled time keeps the count in real seconds, whatever time scale SpeedButton has set.
void TapCooldown::Restart() { startTime = Managed::OrvanEngine::Time::get_unscaledTime(); }

Ref<Managed::System::String> TapCooldown::ElapsedText() {
    const float elapsed = Managed::OrvanEngine::Time::get_unscaledTime() - startTime;
    // Rounds to the nearest second instead of cutting off: 1.6 s gives "2", and 2.5 s also gives
    // "2".
    return Managed::System::String::FromUtf8(std::to_string(Managed::OrvanEngine::Mathf::RoundToInt(elapsed)));
}

ZORBEL_CLASS_BEGIN(SpeedButton, "", "SpeedButton", GameImage)
    ZORBEL_METHOD(Cycle, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteOrienter, "", "SpriteOrienter", GameImage)
    ZORBEL_FIELD(sprites, zorbel::kPublic)
    ZORBEL_METHOD(ShowSprite, zorbel::kPublic)
    ZORBEL_METHOD(ResetRotation, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TapCooldown, "", "TapCooldown", GameImage)
    ZORBEL_FIELD(startTime, zorbel::kPrivate)
    ZORBEL_METHOD(Restart, zorbel::kPublic)
    ZORBEL_METHOD(ElapsedText, zorbel::kPublic)
ZORBEL_CLASS_END()



void RegisterMechanicsHelpers(zorbel::ImageBuilder& b) {
    b.Add<SpeedButton>();
    b.Add<SpriteOrienter>();
    b.Add<TapCooldown>();
}

}  // namespace Game
