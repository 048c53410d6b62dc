// Sprite effects 126 to 132 of the third family. 126 to 129 point-sample their sprite's texture (126 pushes alpha
// itself on a sprite and its complement on a UI graphic); 130 loads a texture resource and goes on pushing into a
// forced material; 131 and 132 advance a phase that restarts above 100. All but 130 push nothing once they take
// a forced material over.
#pragma once

#include "Game/Effects/SpriteEffectSamplingNames.h"
#include "Game/Effects/SpriteEffectTemplate.h"

namespace Game::Effects {

class SpriteEffect126 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect126, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float propertyK;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .freezeOnForced = true};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// 127 and 128 are one component but for their shader.
#define EFFECT_RKS_CLASS(Class)                                     \
    class Class final : public MonoBehaviour {                      \
        ZORBEL_CLASS(Class, MonoBehaviour)                          \
        EFFECT_PUSH_HEAD_FIELDS                                     \
        EFFECT_NAME_FIELD                                           \
        float alpha;                                                \
        float propertyR;                                            \
        float propertyK;                                            \
        float propertyS;                                            \
        EFFECT_PUSH_TAIL_FIELDS                                     \
                                                                    \
        static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .freezeOnForced = true}; \
        void ctor();                                                \
        EFFECT_PUSH_MESSAGES                                        \
        void WriteProperties(PropertyWriter& w);                    \
    };
EFFECT_RKS_CLASS(SpriteEffect127)
EFFECT_RKS_CLASS(SpriteEffect128)
#undef EFFECT_RKS_CLASS

class SpriteEffect129 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect129, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float propertyR;
    float propertyS;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .freezeOnForced = true};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// The further fields no operation of this effect reads are not declared.
class SpriteEffect130 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect130, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    Ref<Texture2D> texture;
    float propertyC;
    float propertyD;
    float propertyE;
    float propertyF;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .texturePath = SamplingNames::kEffect130TexturePath};
    void ctor();
    EFFECT_PUSH_MESSAGES
    Ref<Texture2D>& TextureSlot() { return texture; }
    void WriteProperties(PropertyWriter& w);
};

// 131 and 132 are one component but for their shader.
#define EFFECT_PHASE_L_CLASS(Class)                                 \
    class Class final : public MonoBehaviour {                      \
        ZORBEL_CLASS(Class, MonoBehaviour)                          \
        EFFECT_PUSH_HEAD_FIELDS                                     \
        EFFECT_NAME_FIELD                                           \
        float alpha;                                                \
        float propertyY;                                            \
        float propertyK;                                            \
        float phaseL;                                               \
        float speedL;                                               \
        EFFECT_PUSH_TAIL_FIELDS                                     \
                                                                    \
        static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .freezeOnForced = true}; \
        void ctor();                                                \
        EFFECT_PUSH_MESSAGES                                        \
        void WriteProperties(PropertyWriter& w);                    \
    };
EFFECT_PHASE_L_CLASS(SpriteEffect131)
EFFECT_PHASE_L_CLASS(SpriteEffect132)
#undef EFFECT_PHASE_L_CLASS

void RegisterSpriteEffects126To132(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
