#include "Tests/Game/EffectTestScripts.h"

namespace GameTests {

ZORBEL_IMAGE_DECL(GameTestImage)

zorbel::Ref<Managed::OrvanEngine::Material> FailingGraphic::CurrentMaterial()
{
    if (fetchesLeft == 0) return nullptr;
    if (fetchesLeft > 0) --fetchesLeft;
    return UiImage::CurrentMaterial();
}

ZORBEL_CLASS_BEGIN(FailingGraphic, "GameTests", "FailingGraphic", GameTestImage)
    ZORBEL_FIELD(fetchesLeft, zorbel::kPublic)
ZORBEL_CLASS_END()

void ForcedDisableEffect::ctor()
{
    pushParameters = true;
    shaderName = Game::Effects::EffectShaderName(102);
    alpha = 1.0f;
    MonoBehaviour::ctor();
}

void ForcedDisableEffect::WriteProperties(Game::Effects::PropertyWriter& w)
{
    w.Float(Game::Effects::PushNames::EffectAlphaProperty(), 1.0f - alpha);
}

ZORBEL_CLASS_BEGIN(ForcedDisableEffect, "GameTests", "ForcedDisableEffect", GameTestImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

void FillEffectTestScripts(zorbel::ImageBuilder& b)
{
    b.Add<FailingGraphic>();
    b.Add<ForcedDisableEffect>();
}

}  // namespace GameTests
