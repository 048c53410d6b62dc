// Sprite effects 101 to 104: the third family's template (switch form A, the first disable), each pushing the
// alpha property and its own settings; effect 104 also runs a phase between its first two pushes.
#pragma once

#include "Game/Effects/SpriteEffectTemplate.h"

namespace Game::Effects {

// Pushes three settings under property names of its own, where the other effects here use the
// shared ones.
class SpriteEffect101 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect101, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float effect101A;
    float effect101B;
    float effect101C;
    // The effect's own fields sit between the template's head and tail fields; the registration
    // lists them in the same order, so a new field belongs at the same place in both.
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    // A plain method and not a C++ constructor: creating the object in C++ does not run it, so the
    // defaults exist only after an explicit call.
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect102 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect102, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float propertyA;
    float propertyB;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect103 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect103, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float propertyA;
    float effect103B;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect104 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect104, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float propertyA;
    // State kept between pushes. WriteProperties adds a step to it and restarts it at 0 once the
    // sum exceeds 100.
    float phase;
    // Phase units per unit of frame time; 0 holds the phase still while it is still pushed.
    float speed;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

void RegisterSpriteEffects101To104(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
