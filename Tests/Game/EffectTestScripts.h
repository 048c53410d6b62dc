// Test scripts of the sprite effect tests: a UI graphic that runs out of material after a given number of
// fetches, so a write in the middle of an effect's list finds none, and an effect of the third family with the
// disable that acts only after a forced material.
#pragma once
#include <cstdint>

#include "Game/Effects/SpriteEffectTemplate.h"
#include "Managed/UI/UiImageGraphic.h"

namespace GameTests {

// The graphic an effect writes through: an effect finds its object's UI image, keeps it as the graphic it
// fetches its material from for every write, and installs its materials there. `AttachFailingGraphic` puts this
// double in that place, on a child object of its own, holding the material the image had.
class FailingGraphic final : public Managed::OrvanEngine::UI::MaskableUiGraphic {
    ZORBEL_CLASS(FailingGraphic, Managed::OrvanEngine::UI::MaskableUiGraphic)
    // Fetches that still yield the material; below 0, every fetch does.
    int32_t fetchesLeft;

    void ctor() { fetchesLeft = -1; MaskableUiGraphic::ctor(); }
    zorbel::Ref<Managed::OrvanEngine::Material> CurrentMaterial() override;
};

// Makes the effect, enabled on an object with a UI image, fetch and install through a new failing graphic.
zorbel::Ref<FailingGraphic> AttachFailingGraphic(Managed::OrvanEngine::MonoBehaviour& effect);

class ForcedDisableEffect final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ForcedDisableEffect, Managed::OrvanEngine::MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr Game::Effects::EffectPolicy kPolicy{.shadowAndBlend = false, .disableAfterForced = true};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(Game::Effects::PropertyWriter& w);
};

void FillEffectTestScripts(zorbel::ImageBuilder& b);

}  // namespace GameTests
