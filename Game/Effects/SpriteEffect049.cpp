#include "Game/Effects/SpriteEffect049.h"

#include <string>

#include "Game/Effects/SpriteEffectAssignedTexture.h"
#include "Game/Effects/SpriteEffectSamplingNames.h"
#include "Game/GameImage.h"

namespace Game::Effects {

namespace {

// Where the shadow block may write: the own material, or the renderer's own copy of it that the first write
// through Renderer.material made (named after it with " (Instance)"), which the sprite has drawn with since.
Ref<Material> Effect049Installed(SpriteEffect049& e)
{
    const Ref<Material> current = e.GetComponent<Managed::OrvanEngine::Renderer>()->get_sharedMaterial();
    if (!Present(e.effectMaterial) || !Present(current) || current.Object() == e.effectMaterial.Object()) return e.effectMaterial;
    const Ref<Managed::System::String> ownName = e.effectMaterial->get_name();
    const Ref<Managed::System::String> currentName = current->get_name();
    if (zorbel::IsNull(ownName) || zorbel::IsNull(currentName)) return e.effectMaterial;
    return currentName->ToUtf8() == ownName->ToUtf8() + " (Instance)" ? current : e.effectMaterial;
}

}  // namespace

void SpriteEffect049::ctor() {
    VariantADefaults(*this, SamplingNames::kEffect049ShaderName);
    MonoBehaviour::ctor();
}

void SpriteEffect049::OnEnable() {
    CacheUiGraphic(*this, uiGraphic);
    // A new default material at every enable; the earlier one is neither destroyed nor installed, as this effect
    // has always done (a test counts the materials enables leave).
    defaultMaterial = NewMaterialFor(EffectNameString(Family::kDefaultShaderName));
    EffectOnEnable(*this);
    SetAssignedTexture(*this, effectTexture);
}

void SpriteEffect049::WriteProperties(PropertyWriter& w) {
    const EffectTarget target = w.Target();
    if (target == EffectTarget::None) return;
    w.Float(OverrideNames::AlphaProperty(), 1.0f - alpha);
    if (target == EffectTarget::Sprite)
        w.ShadowAndBlend(castShadow, receiveShadow, blendPreset, Effect049Installed(*this), overrideMaterial);
    const auto first = OverrideNames::Parameter10Property;
    const auto second = OverrideNames::Parameter11Property;
    if (animateParameter10 && !animateParameter11) {
        parameter10Timer = AdvancedByFrame(parameter10Timer, parameter10Rate);
        if (target == EffectTarget::Sprite) {
            // The renderer's own copy: the first read makes it, and the sprite draws with it from then on.
            GetComponent<Managed::OrvanEngine::Renderer>()->get_material()->SetFloat(first(), parameter10Timer);
            GetComponent<Managed::OrvanEngine::Renderer>()->get_material()->SetFloat(second(), parameter11);
        } else {
            w.Float(first(), parameter10Timer);
            w.Float(second(), parameter11);
        }
    } else if (!animateParameter10 && !animateParameter11) {
        w.Float(first(), parameter10);
        w.Float(second(), parameter11);
    } else if (!animateParameter10) {
        parameter11Timer = AdvancedByFrame(parameter11Timer, parameter11Rate);
        w.Float(first(), parameter10);
        w.Float(second(), parameter11Timer);
    } else {
        parameter10Timer = AdvancedByFrame(parameter10Timer, parameter10Rate);
        w.Float(first(), parameter10Timer);
        parameter11Timer = AdvancedByFrame(parameter11Timer, parameter11Rate);
        w.Float(second(), parameter11Timer);
    }
}

void SpriteEffect049::PostStep() {
    // The writes carried this frame's advance; the restart shows from the next frame on.
    RestartBeyondUnit(parameter10Timer);
    RestartBeyondUnit(parameter11Timer);
}

ZORBEL_CLASS_BEGIN(SpriteEffect049, "", "SpriteEffect049", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(effectTexture, zorbel::kPublic)
    ZORBEL_FIELD(parameter10, zorbel::kPublic)
    ZORBEL_FIELD(parameter11, zorbel::kPublic)
    ZORBEL_FIELD(animateParameter10, zorbel::kPublic)
    ZORBEL_FIELD(parameter10Rate, zorbel::kPublic)
    ZORBEL_FIELD(animateParameter11, zorbel::kPublic)
    ZORBEL_FIELD(parameter11Rate, zorbel::kPublic)
    ZORBEL_FIELD(parameter10Timer, zorbel::kPublic)
    ZORBEL_FIELD(parameter11Timer, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffect049(zorbel::ImageBuilder& b)
{
    b.Add<SpriteEffect049>();
}

}  // namespace Game::Effects
