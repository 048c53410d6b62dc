// Components beside a graphic that rewrite its geometry on every rebuild: a tinted offset copy behind it (shadow),
// four of them (outline), or each vertex's position copied into its second texture coordinate.
#pragma once
#include "Managed/UI/MeshBuilder.h"
#include "Managed/UI/UiBehaviourBase.h"
#include "Managed/UI/UiGraphics.h"

namespace Managed::OrvanEngine::UI {

class MeshEffectBase : public UiBehaviourBase, public VertexStreamModifier {
    ZORBEL_CLASS(MeshEffectBase, UiBehaviourBase)
    Ref<UiGraphic> cachedGraphic;

    Ref<UiGraphic> GetGraphic();
    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;
    void ModifyLegacyMesh(Ref<Mesh> mesh) override;
    void ModifyBuilder(Ref<MeshBuilder> builder) override = 0;

protected:
    void MarkGraphicDirty();
};

class ShadowEffect : public MeshEffectBase {
    ZORBEL_CLASS(ShadowEffect, MeshEffectBase)
    Color effectColour;
    Vector2 effectDistance;
    bool useGraphicAlpha;

    static constexpr float kMaxEffectDistance = 600.0f;

    void ctor();
    Color get_effectColor() { return effectColour; }
    void set_effectColor(Color value);
    Vector2 get_effectDistance() { return effectDistance; }
    // Each component is kept within -600..600.
    void set_effectDistance(Vector2 value);
    bool get_useGraphicAlpha() { return useGraphicAlpha; }
    void set_useGraphicAlpha(bool value);
    void ModifyBuilder(Ref<MeshBuilder> builder) override;

protected:
    // Entries [start, end) become the shadow; their untouched copies are appended, so they draw over it.
    void ApplyShadow(Ref<UiList<UIVertex>> verts, Color32 colour, int32_t start, int32_t end, float x, float y);
};

class OutlineEffect final : public ShadowEffect {
    ZORBEL_CLASS(OutlineEffect, ShadowEffect)
    void ctor() { ShadowEffect::ctor(); }
    void ModifyBuilder(Ref<MeshBuilder> builder) override;
};

class UvFromPositionEffect final : public MeshEffectBase {
    ZORBEL_CLASS(UvFromPositionEffect, MeshEffectBase)
    void ctor() { MeshEffectBase::ctor(); }
    void ModifyBuilder(Ref<MeshBuilder> builder) override;
};

void RegisterMeshEffects(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
