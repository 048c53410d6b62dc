// The second family's template with its shadow settings (variant A): the fields before the effect's own, their
// registration and the constructor's defaults.
#pragma once

#include "Game/Effects/SpriteEffectTemplate.h"

#define EFFECT_VARIANT_A_HEAD     \
    EFFECT_OVERRIDE_HEAD_FIELDS   \
    EFFECT_OVERRIDE_SHADOW_FIELDS \
    EFFECT_NAME_FIELD             \
    float alpha;

#define EFFECT_VARIANT_A_REGISTER_HEAD   \
    EFFECT_OVERRIDE_REGISTER_HEAD        \
    EFFECT_OVERRIDE_REGISTER_SHADOWS     \
    EFFECT_REGISTER_NAME                 \
    ZORBEL_FIELD(alpha, zorbel::kPublic)

namespace Game::Effects {

// Live update and shadow casting on, the effect's shader, full alpha; the receiving flag and the blend preset
// stay 0.
template<class E>
void VariantADefaults(E& e, const char* shader)
{
    e.liveUpdate = true;
    e.castShadow = true;
    e.shaderName = EffectNameString(shader);
    e.alpha = 1.0f;
}

}  // namespace Game::Effects
