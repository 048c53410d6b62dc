#include "Game/Effects/SpriteEffect125.h"

#include "Game/Effects/SpriteEffectAssignedTexture.h"
#include "Game/Effects/SpriteEffectSamplingNames.h"
#include "Game/GameImage.h"

namespace Game::Effects {

void SpriteEffect125::ctor() {
    PushFamilyDefaults(*this, SamplingNames::kEffect125ShaderName);
    MonoBehaviour::ctor();
}

void SpriteEffect125::OnEnable() {
    CacheUiGraphic(*this, uiGraphic);
    // A new default material at every enable. The one it replaces shows nowhere once the own or the forced
    // material is on, and nothing refers to it any more: it goes then, rather than piling up one per enable.
    const Ref<Material> replaced = defaultMaterial;
    defaultMaterial = NewMaterialFor(EffectNameString(Family::kDefaultShaderName));
    EffectOnEnable(*this);
    if (Present(replaced) && replaced.Object() != MaterialInUse(*this, uiGraphic).Object())
        Managed::OrvanEngine::Object::DestroyImmediate(replaced);
    SetAssignedTexture(*this, texture);
}

void SpriteEffect125::WriteProperties(PropertyWriter& w) {
    if (w.Target() == EffectTarget::None) return;
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    const auto first = PushNames::EffectPropertyG;
    const auto second = PushNames::EffectPropertyH;
    if (scrollX && !scrollY) {
        runX = AdvancedByFrame(runX, speedX);
        w.Float(first(), runX);
        w.Float(second(), offsetY);
    } else if (!scrollX && !scrollY) {
        w.Float(first(), offsetX);
        w.Float(second(), offsetY);
    } else if (!scrollX) {
        runY = AdvancedByFrame(runY, speedY);
        w.Float(first(), offsetX);
        w.Float(second(), runY);
    } else {
        runX = AdvancedByFrame(runX, speedX);
        w.Float(first(), runX);
        runY = AdvancedByFrame(runY, speedY);
        w.Float(second(), runY);
    }
}

void SpriteEffect125::PostStep() {
    // The pushes carried the values from before the restart.
    RestartBeyondUnit(runX);
    RestartBeyondUnit(runY);
}

ZORBEL_CLASS_BEGIN(SpriteEffect125, "", "SpriteEffect125", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(texture, zorbel::kPublic)
    ZORBEL_FIELD(offsetX, zorbel::kPublic)
    ZORBEL_FIELD(offsetY, zorbel::kPublic)
    ZORBEL_FIELD(scrollX, zorbel::kPublic)
    ZORBEL_FIELD(speedX, zorbel::kPublic)
    ZORBEL_FIELD(scrollY, zorbel::kPublic)
    ZORBEL_FIELD(speedY, zorbel::kPublic)
    ZORBEL_FIELD(runX, zorbel::kPublic)
    ZORBEL_FIELD(runY, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffect125(zorbel::ImageBuilder& b)
{
    b.Add<SpriteEffect125>();
}

}  // namespace Game::Effects
