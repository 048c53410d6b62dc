/*
 * Implements a graphic whose material can run out and an effect that writes one inverted alpha
 * value, both for driving the effect code from tests. Attaching the graphic swaps it into the
 * effect's own field, found by name, and from then on the effect's fetches pass through the
 * graphic's countdown. Both classes are registered here and must also be added to the image
 * builder.
 */
#include "Tests/Game/EffectTestScripts.h"

namespace GameTests {

ZORBEL_IMAGE_DECL(GameTestImage)

zorbel::Ref<Managed::OrvanEngine::Material> FailingGraphic::CurrentMaterial()
{
    if (fetchesLeft == 0) return nullptr;
    // A negative count stays as it is and so never runs out. A count of 2 yields two materials,
    // then null from the third fetch on.
    if (fetchesLeft > 0) --fetchesLeft;
    return MaskableUiGraphic::CurrentMaterial();
}

zorbel::Ref<FailingGraphic> AttachFailingGraphic(Managed::OrvanEngine::MonoBehaviour& effect)
{
    using Managed::OrvanEngine::UI::UiGraphic;
    const zorbel::Field* slot = zorbel::FieldFromName(zorbel::ObjectClass(&effect), "uiGraphic");
    if (slot == nullptr) return nullptr;
    auto& graphic = *reinterpret_cast<zorbel::Ref<UiGraphic>*>(reinterpret_cast<char*>(&effect) + zorbel::FieldOffset(slot));
    if (zorbel::IsNull(graphic)) return nullptr;
    auto holder = zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8("FailingGraphic"));
    // Under the effect's object, so it goes with it.
    holder->get_transform()->SetParent(effect.get_transform());
    zorbel::Ref<FailingGraphic> failing = holder->AddComponent<FailingGraphic>();
    // The material is copied first because `graphic` refers to the effect's field itself, which
    // the next line overwrites.
    failing->set_material(graphic->customMaterial);
    graphic = failing;
    return failing;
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
